/*
 * Turns typed durations and frame rates into exact fractions of a second, and such fractions back
 * into text. Both parsers trim the text and share one grammar, where a slash selects the fraction
 * reader and its absence the decimal one. The helpers report bad input as nullopt, and only the
 * two public parsers turn that into an error quoting the text as typed. Lengths are reduced before
 * their limits are checked, so those limits apply to lowest terms.
 */
#include "engine/duration_text.h"

#include <cstdint>
#include <numeric>
#include <string_view>

#include "platform/errors.h"
#include "platform/text.h"

namespace vantelor {
namespace {

// Whole seconds beyond this could not be added to a time stamp anyway (UnixNanos spans 292 years).
constexpr std::int64_t kMaxWholeSeconds = 9'000'000'000;
constexpr std::size_t kNanoDigits = 9;

Error InvalidDuration(const std::string& text) { return Error("'" + text + "' n'est pas une durée valide"); }
Error InvalidRate(const std::string& text) {
  return Error("'" + text + "' n'est pas un nombre d'images par seconde valide");
}

bool IsDigit(char c) { return c >= '0' && c <= '9'; }

// A run of decimal digits, at most `kMaxWholeSeconds`; nullopt for an empty run or a larger value.
std::optional<std::int64_t> WholeNumber(std::string_view digits) {
  if (digits.empty()) return std::nullopt;
  std::int64_t value = 0;
  for (const char c : digits) {
    if (!IsDigit(c)) return std::nullopt;
    value = value * 10 + (c - '0');
    // Checked after each digit, so value never passes 9e9 before the next multiplication and
    // cannot overflow however long the run is.
    if (value > kMaxWholeSeconds) return std::nullopt;
  }
  return value;
}

RationalSeconds Reduced(std::int64_t numerator, std::int64_t denominator) {
  // A zero numerator gives the denominator as divisor, so 0/5 becomes 0/1.
  const std::int64_t divisor = std::gcd(numerator, denominator);
  return divisor > 1 ? RationalSeconds{numerator / divisor, denominator / divisor}
                     : RationalSeconds{numerator, denominator};
}

std::optional<RationalSeconds> ParseFraction(std::string_view numeratorText, std::string_view denominatorText) {
  // Each side is trimmed by itself, so "1 / 30" reads as "1/30".
  const auto numerator = WholeNumber(TrimText(std::string(numeratorText)));
  const auto denominator = WholeNumber(TrimText(std::string(denominatorText)));
  if (!numerator || !denominator || *denominator == 0) return std::nullopt;
  return Reduced(*numerator, *denominator);
}

// Digits past the ninth decimal may only be zeros: anything else is finer than a nanosecond.
std::optional<RationalSeconds> ParseDecimal(std::string_view text) {
  const std::size_t point = text.find_first_of(".,");
  const std::string_view whole = text.substr(0, point);
  const std::string_view decimals = point == std::string_view::npos ? std::string_view{} : text.substr(point + 1);
  // One side may be missing, as in "5." or ",5", but a lone point is refused.
  if (whole.empty() && decimals.empty()) return std::nullopt;
  const auto seconds = whole.empty() ? std::optional<std::int64_t>{0} : WholeNumber(whole);
  if (!seconds) return std::nullopt;
  std::int64_t nanos = 0;
  for (std::size_t i = 0; i < decimals.size(); ++i) {
    if (!IsDigit(decimals[i])) return std::nullopt;
    if (i < kNanoDigits) {
      nanos = nanos * 10 + (decimals[i] - '0');
    } else if (decimals[i] != '0') {
      return std::nullopt;
    }
  }
  // Pads to nine digits: "0.04" leaves nanos at 4 after two digits, then seven more tens make
  // 40000000, which reduces to 1/25.
  for (std::size_t i = decimals.size(); i < kNanoDigits; ++i) nanos *= 10;
  // The cap on whole seconds keeps this sum near 9.0e18, within a signed 64-bit integer.
  return Reduced(*seconds * kNanosPerSecond + nanos, kNanosPerSecond);
}

// A positive length a time stamp can step by: above zero, no finer than a nanosecond.
bool Steppable(const RationalSeconds& length) {
  return length.Numerator > 0 && length.Denominator <= kNanosPerSecond;
}

std::optional<RationalSeconds> ParseLength(const std::string& trimmed) {
  const std::size_t slash = trimmed.find('/');
  const std::string_view view = trimmed;
  // A second slash stays in the denominator's text, where WholeNumber refuses it.
  return slash == std::string::npos ? ParseDecimal(view) : ParseFraction(view.substr(0, slash), view.substr(slash + 1));
}

}  // namespace

std::optional<RationalSeconds> ParseDurationText(const std::string& text) {
  const std::string trimmed = TrimText(text);
  if (trimmed.empty()) return std::nullopt;
  const std::optional<RationalSeconds> length = ParseLength(trimmed);
  if (!length || !Steppable(*length)) throw InvalidDuration(text);
  return length;
}

RationalSeconds IntervalOfRateText(const std::string& text) {
  // Blank text is an error here, unlike in ParseDurationText.
  const std::optional<RationalSeconds> rate = ParseLength(TrimText(text));
  if (!rate || rate->Numerator <= 0) throw InvalidRate(text);
  // The interval is the inverted rate: "29,97" is 2997/100, giving 100/2997. The zero check above
  // keeps this denominator positive.
  const RationalSeconds interval{rate->Denominator, rate->Numerator};
  if (!Steppable(interval) || interval.Numerator / interval.Denominator > kMaxWholeSeconds) throw InvalidRate(text);
  return interval;
}

std::string DurationText(const RationalSeconds& length) {
  // Decimal only if the denominator divides a second's nanoseconds: 1/25 does, 1/30 stays a
  // fraction. The denominator must not be zero.
  if (kNanosPerSecond % length.Denominator == 0) {
    std::string text = DecimalSecondsText(length);
    if (text.ends_with(".0")) text.resize(text.size() - 2);
    return text;
  }
  return std::to_string(length.Numerator) + "/" + std::to_string(length.Denominator);
}

}  // namespace vantelor
