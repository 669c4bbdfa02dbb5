#pragma once

#include <chrono>
#include <cstdint>
#include <deque>
#include <map>
#include <optional>
#include <set>
#include <string>

#include "Mod/DivivurOravEroruvAra/Core/Server/Config.h"
#include "Mod/DivivurOravEroruvAra/Core/Server/Records.h"
#include "engine/data/PlayToken.h"
#include "engine/runtime/Time.h"
#include "engine/runtime/Timer.h"

namespace tovimar::ruz {

/// The servers that have reported to this control server, by peer id, and the choice of one for a
/// client. All ControlServer connections of a state share it: `Use<ServerRegistry>()`.
class ServerRegistry {
 public:
  /// A server is alive while less than this has passed since its last report.
  static constexpr std::chrono::seconds ServerAliveDuration{300};

  struct Selection {
    std::optional<std::string> ip;
    Value port;
    /// Absent when the world server is to pick or start a world itself.
    std::optional<std::string> worldKey;
    std::optional<std::string> threadName;
  };

  /// Whom an answer reserves a place for: none (std::nullopt) for an asker whom the control server
  /// cannot tell; kAnybody on a server that checks no play tokens, where every answer reserves;
  /// else one user (issuer and id), who holds at most one place at a time, the last that he was
  /// given.
  using Holder = std::optional<std::string>;
  static inline const Holder kAnybody = std::string();
  /// The lesson whose world the asker's token lets him into, if any. A live lesson's copy is named
  /// to the people of its room alone: anyone else is answered as if none ran under its code, and
  /// holds no place there, so that the way tells nobody outside which codes are live.
  using LessonClaim = std::optional<play_token::Lesson>;

  /// How long a place that an answer reserved counts before its player has arrived.
  static constexpr std::int64_t kReservationSeconds = 30;
  /// How long a restarted control server waits for the servers that it knew before it sends a
  /// player to a new copy or says that there is no room: longer than a worker's reconnection.
  static constexpr std::chrono::seconds kRebuildDuration{20};

  explicit ServerRegistry(std::string knownServersFile = "ruz/control/servers.json");

  /// The record of the server linked as `nid`; with `isNewNotExist`, an empty one is made for a
  /// server that has none yet, else there is none.
  ServerRecord* GetServer(const std::string& nid, bool isNewNotExist = false);
  const ServerRecord* GetServer(const std::string& nid) const;
  const ServerRecord& StoreServerInfo(const std::string& nid, ServerReport report);
  /// False, and nothing changes, for an unregistered peer or a report without key or count.
  bool StoreWorldInfo(const std::string& nid, const Value& report);
  void RemoveServer(const std::string& nid);
  /// In delayed mode, starts the timer that removes the worlds that have stayed empty.
  void EnsureSweep();

  /// Looks at neither the world's load nor its server's. A recorded copy counts the place; one that
  /// merges into another gives way to the copy that the world's id and name would get.
  std::optional<Selection> SelectWorldServerByWorldKey(const std::optional<std::string>& worldKey,
                                                       const Holder& holder = kAnybody,
                                                       const LessonClaim& claim = {});
  /// The copy of the world that has room, the fullest first; else a new copy, with its key, on the
  /// least loaded worker server and state. Either way the copy is recorded and the player's place
  /// in it reserved, so that the next answer counts it before any report does.
  /// Without `mayOpen` it gives only a copy that runs or has been recorded. For no holder it
  /// reserves nothing and records no copy: where none runs, it names the server and key that the
  /// copy would have.
  std::optional<Selection> SelectWorldServerByWorldIdAndName(const Value& worldId,
                                                             const std::string& worldName,
                                                             bool mayOpen = true,
                                                             const Holder& holder = kAnybody,
                                                             const LessonClaim& claim = {});
  /// Whether the token (PlayTokens::ClaimKey) may admit at that server: it is the first to claim
  /// it, or has claimed it before in the same run. The claim is kept until the token expires
  /// (`expires`, seconds since 1970, a little later), so that a token admits on one server of the
  /// cluster only. `run` names the server's process, made anew at each of its starts: a server that
  /// started anew since it claimed the token may have lost its record of it, so the token is a
  /// replay there, while one that only linked anew asks again about a claim whose answer it lost.
  /// A server that names no run (an earlier build) is taken by its address alone.
  struct Grant {
    bool granted = false;
    /// When the claim was granted first, in milliseconds since 1970 by the clock of the control
    /// server that granted it, where known: the order of two grants of one token by two starts.
    std::optional<std::int64_t> grantedAt;
    explicit operator bool() const { return granted; }
  };
  Grant ClaimToken(const std::string& key, std::int64_t expires, const std::string& nid,
                   const std::string& run = {});
  /// The tokens that a server had admitted before it linked anew ([key, expires, grantedAt], the
  /// last where known), which stay its own, in the run that reports them. Where another server
  /// holds one of them too, one of the two admissions is the second: the one that this control
  /// server granted since it started (the reporter was not back in time), else the later grant of
  /// the two, else, where either does not know when it was granted, the later to report; and
  /// always one that it was taken back from before. The token and the peer id of the server that is
  /// to give it back, for each.
  std::vector<std::pair<std::string, std::string>> KeepClaims(const Value& tokens,
                                                              const std::string& nid,
                                                              const std::string& run = {});

  /// The places reserved and not yet expired, for the tests and the log.
  std::int64_t CountReservations() const;
  /// Counts a question answered for nobody; every kUnheldLogPeriod, how many there have been, and
  /// how many were dropped.
  std::optional<std::pair<std::int64_t, std::int64_t>> CountUnheld();
  static constexpr std::int64_t kUnheldLogPeriod = 10;
  /// A user who asks more often than this in kHolderWindow holds no place by the further ones: a
  /// client asks once for each join.
  static constexpr int kMostHeldQuestions = 10;
  static constexpr std::int64_t kHolderWindow = 10;
  /// The questions that hold nothing which are answered in one second, of all askers together;
  /// the others are dropped, so that a flood of them cannot take the time of the players'.
  static constexpr int kMostUnheldPerSecond = 2000;
  /// Whether the user may hold a place by this question.
  bool MayHold(const std::string& holder);
  /// Whether a question that holds nothing is answered, or dropped.
  bool MayAnswerUnheld();

  /// False while a restarted control server still waits for a server that it knew: until then
  /// a world that it does not know may be running on that one, and a token that it does not know
  /// may have been admitted there.
  bool IsRebuilt();
  /// The server has reported all that it holds since it linked: its worlds and the tokens that it
  /// has admitted. Only now is it back, since its reports take their time over a slow link, and
  /// a world that it runs is not yet known after its first. What it had before and has not
  /// reported again (it was killed and started anew) is gone: the room kept for those players is
  /// free.
  /// `linkedBefore`: it says that it was linked to a control server of the cluster before. Heard
  /// while none is waited for, within kRebuildDuration of this registry's start, it means that the
  /// record of the servers was lost with the data folder: the others may be on their way back too,
  /// unnamed, so the registry waits kRebuildDuration from now as it would for those it knew. So it
  /// does where the record was kept short, by a start that had lost its own and still waited so.
  void MarkReported(const std::string& nid, bool linkedBefore = false);
  /// When this registry was made, near enough to when this control server started.
  std::int64_t StartedAt() const { return startedAt_; }
  /// Two copies of a world that are to become one: the server (peer id) and key of the copy that
  /// goes, and the way to the one that stays.
  struct Merge {
    std::string server, worldKey;
    Selection into;
  };
  /// After a world report: how that copy and a recorded one become one, when it opened beside the
  /// recorded one without the registry's say (a partition, a restart of the control server). It
  /// goes into the recorded one where that has room for its players; else, where it has room for
  /// the recorded one's, that one goes into it and it stays. The places of those who move are
  /// reserved where they go. Where neither has room, it stays a copy of its own.
  std::optional<Merge> MergeTarget(const std::string& nid, const std::string& worldKey);
  /// The peer id of the server that holds a recorded copy.
  std::optional<std::string> ServerOfCopy(const std::string& worldKey) const;

  const std::map<std::string, ServerRecord>& GetServers() const { return servers_; }
  /// The list of the records that are alive; it warns of each other one.
  List GetAvailableServers() const;
  Statistics GetStatisticsInfo() const;
  /// The client counts of the worlds that have more than one.
  std::map<std::string, int> GetWorldsPeoNum() const;

 private:
  struct PendingDeletion {
    std::int64_t lastTime;
    std::string server;
  };

  struct Reservation {
    std::int64_t since;
    /// Empty for anybody.
    std::string holder;
    /// Held by one of the room of the lesson whose copy it is in.
    bool isOfTheLesson = false;
  };

  /// A copy of a world that the registry sends players to.
  struct Copy {
    /// Its world, as copies_ is keyed.
    std::string world;
    std::string server;
    std::string threadName;
    std::string worldKey;
    /// When each place was reserved that no report has confirmed yet, oldest first.
    std::deque<Reservation> reservations;
    /// Known from a report alone: it opened without the registry's say.
    bool isAdopted = false;
    /// Its players are being sent to another copy.
    bool isMerging = false;
    /// The players of the copy of its world that went with its server's link, when this one opened
    /// in its place: they come here if that copy comes back and merges, so its state and server
    /// keep room for them a while (kAwaitSeconds), less those who have come here meanwhile.
    std::int64_t awaited = 0, awaitedSince = 0;
    /// The server (as Identity names it) whose copy they were on.
    std::string awaitedFrom;
    /// A live lesson's places, which its state and server keep for as long as it runs, less those
    /// taken: its pupils come after its teacher, and a state that the first few found nearly empty
    /// would otherwise be filled by other lessons before they came.
    std::int64_t room = 0;
    /// When the registry opened it: until its world runs, its room is kept as a reservation is.
    std::int64_t openedAt = 0;
    /// One of a lesson's room has been sent to it (it opened for him, or others had opened it
    /// under the lesson's code): the lesson's from then on, before its worker has said so at the
    /// first login of the room.
    bool isForLesson = false;
  };
  /// A copy that went with its server's link, how many players it had, and that server.
  struct Lost {
    std::int64_t players, since;
    std::string server;
  };
  /// How long the players of a copy that went are expected back by a merge.
  static constexpr std::int64_t kAwaitSeconds = ServerAliveDuration.count();
  /// The places that `copy` keeps for those still expected: the players of the copy that went,
  /// a while, or the rest of a lesson's room.
  std::int64_t Kept(const Copy& copy) const;

  void Sweep();
  void ExpireReservations();
  /// Of one world's copies alone, where only those bear on the answer: every report of a world
  /// would otherwise walk the copies of all.
  void ExpireReservations(std::vector<Copy>& copies);
  void Adopt(const std::string& nid, const WorldInfo& world);
  Copy* FindCopy(const std::string& nid, const WorldInfo& world);
  /// Whether that copy has merged into another: no one is sent to it again, so its empty report
  /// removes it at once, also where empty worlds wait a while, and its players count only where
  /// they went.
  bool HasMerged(const std::string& nid, const std::string& worldKey) const;
  /// The places held on the server, or on that state of it, whose time has not run out, whether
  /// or not they have been expired yet, and those kept for the players awaited there.
  std::int64_t Reserved(const std::string& nid, std::optional<std::string_view> thread = {}) const;
  /// Whether one of a lesson's room has been sent to the copy while it holds others' world, which
  /// his first login there is to make the lesson's: anew as a world of the lesson's kind, and
  /// without the players who were in it.
  bool IsToBeTakenOver(const Copy& copy) const;
  std::int64_t Load(const Copy& copy) const;
  std::int64_t MaxClientCount(const Copy& copy) const;
  /// Whether the copy takes that many more players: within its world's and its server's counts,
  /// and, unless they may go `pastItsState` (a lesson's own people), its state's.
  bool HasRoomFor(const Copy& copy, std::int64_t players, bool pastItsState = false) const;
  /// `besideLessons`: the key as it would be were no lesson's copy there, for one who may not know
  /// of them; such an answer records nothing. `room`: the places that the copy is to find in its
  /// state and server, where any has them; else it opens where one place is left, and keeps
  /// what is left there.
  std::optional<Copy> OpenCopy(const Value& worldId, const std::string& worldName,
                               bool besideLessons = false, std::int64_t room = 1) const;
  /// Whether the world that the server reports under that key is a live lesson's.
  bool IsLesson(const std::string& nid, const std::string& worldKey) const;
  /// Whether the copy is a live lesson's, or was opened for one whose first login is yet to come.
  bool IsLesson(const Copy& copy) const;
  Selection Reserve(Copy& copy, const Holder& holder, std::int64_t places = 1,
                    bool isOfTheLesson = false);
  /// Gives up the place that the user holds, if any.
  void Release(const std::string& holder);
  /// Forgets who held a reservation that has gone.
  void Forget(const Reservation& reservation);
  /// Keeps the servers that are linked, and those still awaited, in knownServersFile_; while it
  /// waits for servers that it cannot name, marked as short of them.
  void SaveKnownServers();

  const Config& config_ = Use<Config>();
  std::map<std::string, ServerRecord> servers_;
  std::map<std::string, PendingDeletion> deleted_;
  /// By world id and name: its copies, the one recorded first first. More than one only where the
  /// limits of a world or of a state split it.
  std::map<std::string, std::vector<Copy>> copies_;
  /// Of each user who holds a place: the world (as copies_ is keyed) where it is.
  std::map<std::string, std::string> heldBy_;
  /// By world, as copies_ is keyed: the last copy of it that went with its server's link.
  std::map<std::string, Lost> lost_;
  std::int64_t unheld_ = 0, unheldLoggedAt_ = 0, dropped_ = 0;
  std::int64_t unheldSecond_ = 0;
  int unheldThisSecond_ = 0;
  struct Asking {
    std::int64_t since = 0;
    int count = 0;
  };
  std::map<std::string, Asking> asking_;
  struct Claim {
    std::int64_t expires;
    std::string server;
    /// The run of that server that holds it; empty for a server that names none.
    std::string run;
    /// Granted first by this control server, rather than reported as admitted before it started.
    bool isGranted = false;
    /// As Grant has it.
    std::optional<std::int64_t> grantedAt;
    /// The servers, as `server` names them, whose admission of the token was found to be the
    /// later of two and taken back. One that reports it again (its link was down when it was to be
    /// told, and it still holds it) gives it back again: that this control server granted it there
    /// is known no more from the times, since an earlier start's clock may have run ahead.
    std::vector<std::string> takenFrom;
  };
  /// The token's claim, made the server's (that run's) if it has none, with the name that the
  /// server goes by.
  struct Found {
    Claim& claim;
    std::string owner;
    bool isNew;
  };
  Found ClaimOf(const std::string& key, std::int64_t expires, const std::string& nid,
                const std::string& run);
  /// By token, and by expiry to forget them.
  std::map<std::string, Claim> claims_;
  std::multimap<std::int64_t, std::string> claimExpiries_;
  /// Where the outer addresses of the servers that have reported are kept, so that after a
  /// restart the control server knows whom to wait for.
  const std::string knownServersFile_;
  std::set<std::string> awaited_;
  std::int64_t rebuildUntil_ = 0;
  /// Near enough to when this control server started: the first of its links made the registry.
  const std::int64_t startedAt_ = UnixTime();
  /// Until when it waits for servers that it cannot name, its record of them being lost; once.
  std::int64_t unnamedUntil_ = 0;
  /// The record that it read was kept while a start that had lost its own waited for servers that
  /// it could not name.
  bool isShortRecord_ = false;
  Timer sweep_, saveLater_, rebuildEnd_;
};

}  // namespace tovimar::ruz
