#!/usr/bin/env python3
"""A client of the multiplayer server written from docs/protocol.md alone, with the standard
library only. It plays the document's example session with two players, and a burst of moves and
blocks that must reach the other player whole and in order, and exits with 0 when every step went as
the document says; otherwise it names the step that did not.

    protocol_client.py HOST CONTROL_PORT [trace]

A server that checks play tokens admits the two players with the tokens in the environment
variables PLAY_TOKEN_ANN and PLAY_TOKEN_BOB.
"""

import os
import socket
import struct
import sys
import zlib

LOGIN, LOGOUT, ENTITY, ENTITY_LIST, BLOCK, WORLD_SERVER = 100, 101, 102, 103, 104, 106
MULTIPLE, GENERAL, CHAT = 109, 110, 129
PATIENCE = 20
# Sends in the burst, every tenth a block.
BURST = 100
# With a third argument "trace", every message is shown on standard error.
TRACE = len(sys.argv) > 3 and sys.argv[3] == "trace"


class Failed(Exception):
    pass


# MessagePack, as much of it as the protocol uses.

def pack(value):
    if value is None:
        return b"\xc0"
    if value is True:
        return b"\xc3"
    if value is False:
        return b"\xc2"
    if isinstance(value, int):
        if 0 <= value < 128:
            return bytes([value])
        if -32 <= value < 0:
            return struct.pack(">b", value)
        return b"\xd3" + struct.pack(">q", value)
    if isinstance(value, float):
        return b"\xcb" + struct.pack(">d", value)
    if isinstance(value, str):
        data = value.encode()
        if len(data) < 32:
            return bytes([0xA0 | len(data)]) + data
        return b"\xdb" + struct.pack(">I", len(data)) + data
    if isinstance(value, (bytes, bytearray)):
        return b"\xc6" + struct.pack(">I", len(value)) + bytes(value)
    if isinstance(value, (list, tuple)):
        return b"\xdd" + struct.pack(">I", len(value)) + b"".join(pack(v) for v in value)
    if isinstance(value, dict):
        return b"\xdf" + struct.pack(">I", len(value)) + b"".join(
            pack(k) + pack(v) for k, v in value.items())
    raise TypeError(type(value))


class Reader:
    def __init__(self, data):
        self.data, self.at = data, 0

    def take(self, count):
        if self.at + count > len(self.data):
            raise Failed("a truncated MessagePack value")
        part = self.data[self.at:self.at + count]
        self.at += count
        return part

    def number(self, fmt):
        return struct.unpack(fmt, self.take(struct.calcsize(fmt)))[0]

    def value(self):
        head = self.take(1)[0]
        if head < 0x80:
            return head
        if head >= 0xE0:
            return head - 0x100
        if 0x80 <= head <= 0x8F:
            return self.map(head & 0x0F)
        if 0x90 <= head <= 0x9F:
            return [self.value() for _ in range(head & 0x0F)]
        if 0xA0 <= head <= 0xBF:
            return self.take(head & 0x1F).decode(errors="replace")
        simple = {0xC0: None, 0xC2: False, 0xC3: True}
        if head in simple:
            return simple[head]
        sized = {0xC4: ">B", 0xC5: ">H", 0xC6: ">I", 0xD9: ">B", 0xDA: ">H", 0xDB: ">I"}
        if head in sized:
            data = self.take(self.number(sized[head]))
            return data.decode(errors="replace") if head >= 0xD9 else data
        numbers = {0xCA: ">f", 0xCB: ">d", 0xCC: ">B", 0xCD: ">H", 0xCE: ">I", 0xCF: ">Q",
                   0xD0: ">b", 0xD1: ">h", 0xD2: ">i", 0xD3: ">q"}
        if head in numbers:
            return self.number(numbers[head])
        if head in (0xDC, 0xDD):
            return [self.value() for _ in range(self.number(">H" if head == 0xDC else ">I"))]
        if head in (0xDE, 0xDF):
            return self.map(self.number(">H" if head == 0xDE else ">I"))
        if head in (0xC7, 0xC8, 0xC9):
            size = self.number({0xC7: ">B", 0xC8: ">H", 0xC9: ">I"}[head])
            kind = self.take(1)[0]
            data = self.take(size)
            if kind != 1:
                raise Failed("an unknown extension")
            return unpack(zlib.decompress(data))
        raise Failed("an unknown MessagePack head %#x" % head)

    def map(self, count):
        result = {}
        for _ in range(count):
            key = self.value()
            result[key if isinstance(key, str) else str(key)] = self.value()
        return result


def unpack(data):
    reader = Reader(data)
    value = reader.value()
    if reader.at != len(data):
        raise Failed("bytes after a body")
    return value


# Frames

class Link:
    """One TCP connection; every message goes to one state and file."""

    def __init__(self, host, port, state, file, name):
        self.name = name
        self.socket = socket.create_connection((host, port), timeout=PATIENCE)
        self.state, self.file = state, file
        self.unread = b""
        self.inbox = []
        self.send({"url": "ping"})

    def send(self, body):
        if TRACE:
            print(self.name, "->", body, file=sys.stderr)
        payload = pack(self.state) + pack(self.file) + pack(body)
        self.socket.sendall(struct.pack(">I", len(payload)) + payload)

    def packet(self, id, **fields):
        fields["id"] = id
        self.send(fields)

    def receive(self):
        while True:
            if len(self.unread) >= 4:
                length = struct.unpack(">I", self.unread[:4])[0]
                if len(self.unread) >= 4 + length:
                    frame, self.unread = self.unread[4:4 + length], self.unread[4 + length:]
                    if length == 0:
                        continue
                    reader = Reader(frame)
                    state, file = reader.value(), reader.value()
                    if state != "gl" or file not in (401, "Mod/DivivurOravEroruvAra/Core/Common/Connection"):
                        raise Failed("an answer to %r %r" % (state, file))
                    body = unpack(frame[reader.at:])
                    if TRACE:
                        print(self.name, "<-", body, file=sys.stderr)
                    # What the server relays comes in a batch without action.
                    if body.get("id") == MULTIPLE and body.get("action") is None:
                        self.inbox.extend(body.get("packets", []))
                    else:
                        self.inbox.append(body)
                    return
            data = self.socket.recv(65536)
            if not data:
                raise Failed("the server closed the link")
            self.unread += data

    def await_(self, what, matches):
        while True:
            for i, msg in enumerate(self.inbox):
                if matches(msg):
                    return self.inbox.pop(i)
            try:
                self.receive()
            except socket.timeout:
                raise Failed("no " + what)

    def await_packet(self, id, what, **fields):
        return self.await_(what, lambda msg: msg.get("id") == id and all(
            msg.get(k) == v for k, v in fields.items()))

    def close(self):
        self.socket.close()


def at(bx, bz):
    return {"x": bx + 0.5, "y": 5.0, "z": bz + 0.5, "bx": bx, "by": 5, "bz": bz,
            "facing": 0.0, "pitch": 0.0, "headYaw": 0.0, "headPitch": 0.0, "tick": 5}


def ask_the_way(host, port):
    control = Link(host, port, "gl", 403, "control")
    control.packet(WORLD_SERVER, worldId="12345", worldName="1")
    way = control.await_packet(WORLD_SERVER, "answer to the 106")
    control.close()
    if not way.get("ip"):
        raise Failed("no server has room")
    return way


def join(way, username):
    player = Link(way["ip"], int(way["port"]), way["threadName"], 402, username)
    request = {"username": username, "worldId": "12345", "worldName": "1",
               "options": {"isSyncBlock": True}}
    if way.get("worldKey"):
        request["worldKey"] = way["worldKey"]
    token = os.environ.get("PLAY_TOKEN_" + username.upper())
    if token:
        request["password"] = token
    player.packet(LOGIN, **request)
    answer = player.await_packet(LOGIN, "login answer")
    if answer.get("result") != "ok" or not isinstance(answer.get("entityId"), int):
        raise Failed("login refused: %r" % answer.get("errmsg"))
    player.entity_id = answer["entityId"]
    player.world_key = answer["worldKey"]
    player.packet(ENTITY, **at(1, 1))
    return player


def burst(ann, bob):
    """What one player writes reaches the others in the order in which it wrote it."""
    sent = []
    for step in range(BURST):
        if step % 10 == 9:
            block = {"id": BLOCK, "blockIndex": 7 * 900000000 + step, "blockId": 62}
            ann.packet(MULTIPLE, action="SyncBlock", packets=[block])
            sent.append(("block", step))
        else:
            ann.packet(ENTITY_LIST, action="SyncPlayerPosition",
                       playerEntityInfoList=[at(100 + step, 1)])
            sent.append(("move", 100 + step))

    def relayed(msg):
        return (msg.get("id") == ENTITY_LIST and msg.get("action") == "SyncPlayerPosition") or (
            msg.get("id") == MULTIPLE and msg.get("action") == "SyncBlock")

    for expected in sent:
        msg = bob.await_("the burst's %s %d" % expected, relayed)
        if msg["id"] == MULTIPLE:
            got = ("block", msg["packets"][0].get("blockIndex", 0) - 7 * 900000000)
        else:
            got = ("move", msg["playerEntityInfoList"][0].get("bx"))
        if got != expected:
            raise Failed("the burst came out of order: %r where %r was sent" % (got, expected))


def session(host, port):
    ann = join(ask_the_way(host, port), "ann")
    # A second way is asked after ann's world has reported, so bob is sent to it.
    way = ask_the_way(host, port)
    bob = join(way, "bob")
    if bob.world_key != ann.world_key:
        raise Failed("bob is in another copy of the world")

    listed = bob.await_packet(ENTITY_LIST, "player list", action="SyncPlayerList")
    names = sorted(entry.get("username") for entry in listed["playerEntityInfoList"])
    if names != ["ann", "bob"] and names != ["ann"]:
        raise Failed("bob's list holds %r" % names)
    newcomer = ann.await_packet(ENTITY, "bob's first entity info", username="bob")
    if newcomer.get("entityId") != bob.entity_id:
        raise Failed("bob's entity info names another entity")

    ann.packet(ENTITY_LIST, action="SyncPlayerPosition", playerEntityInfoList=[at(2, 1)])
    moved = bob.await_packet(ENTITY_LIST, "ann's move", action="SyncPlayerPosition")
    if moved["playerEntityInfoList"][0].get("bx") != 2:
        raise Failed("the move changed on the way")

    block = {"id": BLOCK, "blockIndex": 5 * 900000000 + 2 * 30000 + 1, "blockId": 62}
    ann.packet(MULTIPLE, action="SyncBlock", packets=[block])
    changed = bob.await_packet(MULTIPLE, "ann's block", action="SyncBlock")
    if changed["packets"] != [block]:
        raise Failed("the block changed on the way: %r" % changed["packets"])

    ann.packet(CHAT, text="hello")
    if bob.await_packet(CHAT, "ann's chat").get("text") != "hello":
        raise Failed("the chat changed on the way")

    burst(ann, bob)

    ann.packet(LOGOUT)
    own = ann.await_packet(LOGOUT, "ann's own logout", entityId=ann.entity_id)
    if own.get("reason") != "玩家主动下线":
        raise Failed("the logout gives %r" % own.get("reason"))
    bob.await_packet(LOGOUT, "ann's logout at bob", entityId=ann.entity_id)
    ann.close()
    bob.close()


def main():
    try:
        session(sys.argv[1], int(sys.argv[2]))
    except (Failed, OSError) as error:
        print("failed:", error)
        return 1
    print("ok")
    return 0


if __name__ == "__main__":
    sys.exit(main())
