#include "Mod/PyRuntime/py2zem/BigNumbers.h"

#include <algorithm>
#include <array>
#include <charconv>
#include <cmath>
#include <cstdlib>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <utility>

#include <gmp.h>

#include "engine/script/Binding.h"

namespace tovimar::pyruntime {
namespace {

/// A whole number of any size, as the scripts hold it.
class BigInteger : public Object {
 public:
  BigInteger() { mpz_init(value_); }
  ~BigInteger() override { mpz_clear(value_); }
  BigInteger(const BigInteger&) = delete;
  BigInteger& operator=(const BigInteger&) = delete;

  mpz_ptr Get() { return value_; }
  mpz_srcptr Get() const { return value_; }

 private:
  mpz_t value_;
};

/// An operand: a script number that is whole, or a BigInteger, copied into `into`.
bool Read(const Value& given, mpz_ptr into) {
  if (given.IsObject()) {
    const auto big = given.AsObject<BigInteger>();
    if (!big) return false;
    mpz_set(into, big->Get());
    return true;
  }
  if (given.IsBool()) {
    mpz_set_si(into, given.AsBool().value_or(false) ? 1 : 0);
    return true;
  }
  const auto number = given.AsNumber();
  if (!number || !std::isfinite(*number) || std::floor(*number) != *number) return false;
  mpz_set_d(into, *number);
  return true;
}

/// Scratch operands, made once: the script thread is the only caller.
struct Operands {
  Operands() { mpz_inits(a, b, c, nullptr); }
  ~Operands() { mpz_clears(a, b, c, nullptr); }
  Operands(const Operands&) = delete;
  Operands& operator=(const Operands&) = delete;
  mpz_t a, b, c;
};

Operands& Scratch() {
  thread_local Operands operands;
  return operands;
}

/// The result as the scripts want it: a script number when it is exact there. A big one takes
/// the scratch value's storage, which gets the new one's empty value in exchange.
Value Give(mpz_ptr result) {
  if (mpz_sizeinbase(result, 2) <= 53) return Value(mpz_get_d(result));
  auto big = std::make_shared<BigInteger>();
  mpz_swap(big->Get(), result);
  return Value(std::move(big));
}

using Binary = void (*)(mpz_ptr, mpz_srcptr, mpz_srcptr);
using Counted = void (*)(mpz_ptr, mpz_srcptr, unsigned long);  // NOLINT(google-runtime-int)

/// Operations of two numbers; floor division and remainder refuse a zero divisor.
constexpr std::pair<std::string_view, Binary> kBinary[] = {
    {"add", mpz_add},    {"sub", mpz_sub}, {"mul", mpz_mul}, {"floordiv", mpz_fdiv_q},
    {"mod", mpz_fdiv_r}, {"and", mpz_and}, {"or", mpz_ior},  {"xor", mpz_xor},
};
/// Operations whose right side is a count that must be whole, not negative and of machine size.
constexpr std::pair<std::string_view, Counted> kCounted[] = {
    {"pow", mpz_pow_ui}, {"lshift", mpz_mul_2exp}, {"rshift", mpz_fdiv_q_2exp}};

std::optional<Value> Operate(std::string_view name, const Value& left, const Value& right) {
  Operands& scratch = Scratch();
  if (!Read(left, scratch.a) || !Read(right, scratch.b)) return std::nullopt;
  mpz_ptr result = scratch.c;
  if (const auto* binary =
          std::ranges::find(kBinary, name, &std::pair<std::string_view, Binary>::first);
      binary != std::end(kBinary)) {
    const bool divides = name == "floordiv" || name == "mod";
    if (divides && mpz_sgn(scratch.b) == 0) return std::nullopt;
    binary->second(result, scratch.a, scratch.b);
  } else if (const auto* counted =
                 std::ranges::find(kCounted, name, &std::pair<std::string_view, Counted>::first);
             counted != std::end(kCounted)) {
    if (mpz_sgn(scratch.b) < 0 || !mpz_fits_ulong_p(scratch.b)) return std::nullopt;
    counted->second(result, scratch.a, mpz_get_ui(scratch.b));
  } else {
    return std::nullopt;
  }
  return Give(result);
}

/// |value| rounded to the nearest double, halves to the even neighbour, as Python converts;
/// mpz_get_d alone would truncate. Infinity past the largest double. Uses `scratch.b`, `.c`.
double Magnitude(mpz_srcptr value, Operands& scratch) {
  const std::size_t bits = mpz_sizeinbase(value, 2);
  mpz_abs(scratch.b, value);
  if (bits <= 53) return mpz_get_d(scratch.b);
  if (bits > 1024) return HUGE_VAL;
  const auto shift = static_cast<mp_bitcnt_t>(bits - 53);
  mpz_fdiv_r_2exp(scratch.c, scratch.b, shift);
  mpz_fdiv_q_2exp(scratch.b, scratch.b, shift);
  // Above half of the last place, or at half with an odd last digit: up.
  const bool half = mpz_tstbit(scratch.c, shift - 1) != 0;
  mpz_clrbit(scratch.c, shift - 1);
  if (half && (mpz_sgn(scratch.c) != 0 || mpz_odd_p(scratch.b) != 0)) {
    mpz_add_ui(scratch.b, scratch.b, 1);
  }
  return std::ldexp(mpz_get_d(scratch.b), static_cast<int>(shift));
}

}  // namespace

Value BigNumberFunctions() {
  Record functions;
  // One function for each operation, so that a call carries no name to compare.
  for (const std::string_view name :
       {"add", "sub", "mul", "floordiv", "mod", "pow", "and", "or", "xor", "lshift", "rshift"}) {
    functions.Set(name, script::Wrap([name](Value a, Value b) -> Value {
                    return Operate(name, a, b).value_or(Value());
                  }));
  }
  functions.Set("neg", script::Wrap([](Value a) -> Value {
                  Operands& scratch = Scratch();
                  if (!Read(a, scratch.a)) return {};
                  mpz_neg(scratch.c, scratch.a);
                  return Give(scratch.c);
                }));
  functions.Set("invert", script::Wrap([](Value a) -> Value {
                  Operands& scratch = Scratch();
                  if (!Read(a, scratch.a)) return {};
                  mpz_com(scratch.c, scratch.a);
                  return Give(scratch.c);
                }));
  functions.Set("compare", script::Wrap([](Value a, Value b) -> Value {
                  Operands& scratch = Scratch();
                  if (!Read(a, scratch.a)) return {};
                  if (Read(b, scratch.b)) return Value(mpz_cmp(scratch.a, scratch.b));
                  // A float that is not whole, or infinite, compares exactly.
                  const auto number = b.AsNumber();
                  if (!number || std::isnan(*number)) return {};
                  if (std::isinf(*number)) return Value(*number > 0 ? -1 : 1);
                  const int sign = mpz_cmp_d(scratch.a, std::floor(*number));
                  return Value(sign != 0 ? sign : -1);
                }));
  functions.Set("text", script::Wrap([](Value a, std::optional<int> base) -> Value {
                  Operands& scratch = Scratch();
                  if (!Read(a, scratch.a)) return {};
                  const int radix = base.value_or(10);
                  if (radix < 2 || radix > 36) return {};
                  std::unique_ptr<char, decltype(&std::free)> text(
                      mpz_get_str(nullptr, radix, scratch.a), &std::free);
                  return Value(std::string(text.get()));
                }));
  functions.Set("parse", script::Wrap([](std::string text, std::optional<int> base) -> Value {
                  Operands& scratch = Scratch();
                  const int radix = base.value_or(10);
                  if (text.empty() || radix < 2 || radix > 36) return {};
                  const std::size_t digits = text.front() == '-' ? 1 : 0;
                  if (digits == text.size()) return {};
                  if (mpz_set_str(scratch.a, text.c_str(), radix) != 0) return {};
                  return Give(scratch.a);
                }));
  functions.Set("from_float", script::Wrap([](double number) -> Value {
                  if (!std::isfinite(number)) return {};
                  Operands& scratch = Scratch();
                  mpz_set_d(scratch.a, std::trunc(number));
                  return Give(scratch.a);
                }));
  // The fewest digits that read back as the same double, the nearest of them to its exact value
  // where several are as short, in exponent form: what Python shows of a float.
  functions.Set("float_digits", script::Wrap([](double number) -> std::string {
                  std::array<char, 32> text{};
                  const auto written = std::to_chars(text.data(), text.data() + text.size(), number,
                                                     std::chars_format::scientific);
                  return {text.data(), written.ptr};
                }));
  functions.Set("to_float", script::Wrap([](Value a) -> Value {
                  Operands& scratch = Scratch();
                  if (!Read(a, scratch.a)) return {};
                  const double magnitude = Magnitude(scratch.a, scratch);
                  return Value(mpz_sgn(scratch.a) < 0 ? -magnitude : magnitude);
                }));
  // a / b of two ints, rounded once to the nearest double as Python divides them; nothing
  // where b is 0 or the quotient is past the largest double.
  functions.Set("true_div", script::Wrap([](Value a, Value b) -> Value {
                  Operands& scratch = Scratch();
                  mpz_t numerator, denominator;
                  mpz_init(numerator);
                  mpz_init(denominator);
                  double quotient = HUGE_VAL;
                  bool negative = false;
                  if (Read(a, numerator) && Read(b, denominator) && mpz_sgn(denominator) != 0) {
                    negative = (mpz_sgn(numerator) < 0) != (mpz_sgn(denominator) < 0);
                    mpz_abs(numerator, numerator);
                    mpz_abs(denominator, denominator);
                    // 55 bits of quotient or more, the rest kept as one sticky bit: rounding it
                    // to 53 then gives the rounding of the exact quotient.
                    const long shift = 55 - (static_cast<long>(mpz_sizeinbase(numerator, 2)) -
                                             static_cast<long>(mpz_sizeinbase(denominator, 2)));
                    if (shift > 0) {
                      mpz_mul_2exp(numerator, numerator, static_cast<mp_bitcnt_t>(shift));
                    } else {
                      mpz_mul_2exp(denominator, denominator, static_cast<mp_bitcnt_t>(-shift));
                    }
                    mpz_tdiv_qr(scratch.a, numerator, numerator, denominator);
                    if (mpz_sgn(numerator) != 0) mpz_setbit(scratch.a, 0);
                    const double scaled = Magnitude(scratch.a, scratch);
                    quotient = shift > 100000 ? 0.0 : std::ldexp(scaled, static_cast<int>(-shift));
                  }
                  mpz_clear(numerator);
                  mpz_clear(denominator);
                  if (!std::isfinite(quotient)) return {};
                  return Value(negative ? -quotient : quotient);
                }));
  functions.Set("power_mod", script::Wrap([](Value a, Value b, Value m) -> Value {
                  Operands& scratch = Scratch();
                  mpz_t modulus;
                  mpz_init(modulus);
                  const bool read = Read(a, scratch.a) && Read(b, scratch.b) && Read(m, modulus) &&
                                    mpz_sgn(modulus) != 0 && mpz_sgn(scratch.b) >= 0;
                  if (read) {
                    mpz_powm(scratch.c, scratch.a, scratch.b, modulus);
                    // Python's remainder takes the sign of the modulus.
                    if (mpz_sgn(modulus) < 0 && mpz_sgn(scratch.c) > 0) {
                      mpz_add(scratch.c, scratch.c, modulus);
                    }
                  }
                  mpz_clear(modulus);
                  if (!read) return {};
                  return Give(scratch.c);
                }));
  return Value(std::move(functions));
}

}  // namespace tovimar::pyruntime
