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


# More targets than one assignment of the script takes, an attribute and the name `values` among them.
class Holder:
    pass


holder = Holder()
values = "v"
t0, t1, t2, t3, t4, t5, t6, t7, t8, t9, t10, t11, t12, t13, t14, t15, t16, t17, t18, t19, t20, t21, t22, t23, t24, t25, t26, t27, t28, t29, t30, t31, t32, t33, t34, t35, t36, t37, t38, t39, t40, t41, t42, t43, t44, t45, t46, t47, t48, t49, t50, t51, t52, t53, t54, t55, t56, t57, t58, t59, t60, t61, t62, t63, t64, t65, t66, t67, t68, t69, t70, t71, t72, t73, t74, t75, t76, t77, t78, t79, t80, t81, t82, t83, t84, t85, t86, t87, t88, t89, t90, t91, t92, t93, t94, t95, t96, t97, t98, t99, t100, t101, t102, t103, t104, t105, t106, t107, t108, t109, t110, t111, t112, t113, t114, holder.middle, t115, t116, t117, t118, t119, t120, t121, t122, t123, t124, t125, t126, t127, t128, t129, t130, t131, t132, t133, t134, t135, t136, t137, t138, t139, t140, t141, t142, t143, t144, t145, t146, t147, t148, t149, t150, t151, t152, t153, t154, t155, t156, t157, t158, t159, t160, t161, t162, t163, t164, t165, t166, t167, t168, t169, t170, t171, t172, t173, t174, t175, t176, t177, t178, t179, t180, t181, t182, t183, t184, t185, t186, t187, t188, t189, t190, t191, t192, t193, t194, t195, t196, t197, t198, t199, t200, t201, t202, t203, t204, t205, t206, t207, t208, t209, t210, t211, t212, t213, t214, t215, t216, t217, t218, t219, t220, t221, t222, t223, t224, t225, t226, t227, t228, t229, values = \
    list(range(230)) + [-1, values + "!"]
print(t0, t114, holder.middle, t115, t229, values)
