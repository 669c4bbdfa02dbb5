# A module of many names, and a function that reads more of them than a script function may
# hold as upvalues: the names live in the block's globals.

def f0(x): return x + 0
def f1(x): return x + 1
def f2(x): return x + 2
def f3(x): return x + 3
def f4(x): return x + 4
def f5(x): return x + 5
def f6(x): return x + 6
def f7(x): return x + 7
def f8(x): return x + 8
def f9(x): return x + 9
def f10(x): return x + 10
def f11(x): return x + 11
def f12(x): return x + 12
def f13(x): return x + 13
def f14(x): return x + 14
def f15(x): return x + 15
def f16(x): return x + 16
def f17(x): return x + 17
def f18(x): return x + 18
def f19(x): return x + 19
def f20(x): return x + 20
def f21(x): return x + 21
def f22(x): return x + 22
def f23(x): return x + 23
def f24(x): return x + 24
def f25(x): return x + 25
def f26(x): return x + 26
def f27(x): return x + 27
def f28(x): return x + 28
def f29(x): return x + 29
def f30(x): return x + 30
def f31(x): return x + 31
def f32(x): return x + 32
def f33(x): return x + 33
def f34(x): return x + 34
def f35(x): return x + 35
def f36(x): return x + 36
def f37(x): return x + 37
def f38(x): return x + 38
def f39(x): return x + 39
def f40(x): return x + 40
def f41(x): return x + 41
def f42(x): return x + 42
def f43(x): return x + 43
def f44(x): return x + 44
def f45(x): return x + 45
def f46(x): return x + 46
def f47(x): return x + 47
def f48(x): return x + 48
def f49(x): return x + 49
def f50(x): return x + 50
def f51(x): return x + 51
def f52(x): return x + 52
def f53(x): return x + 53
def f54(x): return x + 54
def f55(x): return x + 55
def f56(x): return x + 56
def f57(x): return x + 57
def f58(x): return x + 58
def f59(x): return x + 59
def f60(x): return x + 60
def f61(x): return x + 61
def f62(x): return x + 62
def f63(x): return x + 63
def f64(x): return x + 64
def f65(x): return x + 65
def f66(x): return x + 66
def f67(x): return x + 67
def f68(x): return x + 68
def f69(x): return x + 69


def total():
    return (
        f0(1) + f1(1) + f2(1) + f3(1) + f4(1) + f5(1) + f6(1) + f7(1) + f8(1) + f9(1)
        + f10(1) + f11(1) + f12(1) + f13(1) + f14(1) + f15(1) + f16(1) + f17(1) + f18(1) + f19(1)
        + f20(1) + f21(1) + f22(1) + f23(1) + f24(1) + f25(1) + f26(1) + f27(1) + f28(1) + f29(1)
        + f30(1) + f31(1) + f32(1) + f33(1) + f34(1) + f35(1) + f36(1) + f37(1) + f38(1) + f39(1)
        + f40(1) + f41(1) + f42(1) + f43(1) + f44(1) + f45(1) + f46(1) + f47(1) + f48(1) + f49(1)
        + f50(1) + f51(1) + f52(1) + f53(1) + f54(1) + f55(1) + f56(1) + f57(1) + f58(1) + f59(1)
        + f60(1) + f61(1) + f62(1) + f63(1) + f64(1) + f65(1) + f66(1) + f67(1) + f68(1) + f69(1)
    )


print(total(), f69(0))
if total() > 0:
    late = 'bound in a branch'
print(late)
