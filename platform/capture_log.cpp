/*
 * Finds the settings text that stands beside a film, or beside or inside a film's folder, and
 * turns its "key=value" or "key: value" lines into a CaptureLog. A caller gets a path from
 * CaptureLogPathFor and hands it to ReadCaptureLog, which loads the start of the file and passes
 * it to ParseCaptureLog. The small readers above those work on one value each and return nothing
 * for text they do not fully understand, so a bad value costs its own field and not the whole log.
 * Times are kept as text until every line has been seen, because the day they belong to may come
 * later or only from the film's name.
 */
#include "platform/capture_log.h"

#include <algorithm>
#include <array>
#include <cctype>
#include <filesystem>
#include <fstream>
#include <functional>
#include <vector>

#include "platform/dir_search.h"
#include "platform/text.h"
#include "platform/utf8_path.h"

namespace vantelor {
namespace {

constexpr std::int64_t kNanosPerDay = 86'400 * kNanosPerSecond;
// A longer file is cut here without an error, and only the lines within this part are parsed.
constexpr std::size_t kMostBytesRead = 64 * 1024;

std::string Lower(std::string_view text) {
  std::string out(text);
  // The cast to unsigned char matters: std::tolower is undefined for negative values, which the
  // bytes of accented UTF-8 letters are where char is signed.
  for (char& c : out) c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
  return out;
}

bool IsDigit(char c) { return std::isdigit(static_cast<unsigned char>(c)) != 0; }

// A run of digits at `at` as a number; `at` moves past them. Nothing without a digit.
std::optional<std::int64_t> Digits(std::string_view text, std::size_t& at, std::size_t most = 18) {
  std::int64_t value = 0;
  std::size_t count = 0;
  // The default of 18 digits cannot overflow 64 bits. With a smaller limit the loop stops in front
  // of a surplus digit, so a caller notices an overlong number by checking where `at` ended.
  while (at < text.size() && IsDigit(text[at]) && count < most) {
    value = value * 10 + (text[at++] - '0');
    ++count;
  }
  if (count == 0) return std::nullopt;
  return value;
}

// A leading decimal number, "." or "," before its decimals, as digits and a count of decimals.
struct Decimal {
  std::int64_t Digits = 0;
  int Decimals = 0;
  std::size_t End = 0;
};

std::optional<Decimal> LeadingDecimal(std::string_view text) {
  Decimal d;
  std::size_t at = 0;
  bool any = false;
  // The limit is tested before each digit is added, so Digits stays below 10^15 and the
  // multiplication cannot overflow.
  while (at < text.size() && IsDigit(text[at]) && d.Digits < 100'000'000'000'000) {
    d.Digits = d.Digits * 10 + (text[at++] - '0');
    any = true;
  }
  if (at < text.size() && (text[at] == '.' || text[at] == ',')) {
    ++at;
    // Decimals past the nanosecond of a second or the ninth place carry nothing we keep.
    while (at < text.size() && IsDigit(text[at])) {
      // "10.5" gives Digits 105, Decimals 1 and End 4. Digits that no longer fit are still stepped
      // over, so that End lies behind the whole number and the unit is read from the right place.
      if (d.Decimals < 9 && d.Digits < 100'000'000'000'000) {
        d.Digits = d.Digits * 10 + (text[at] - '0');
        ++d.Decimals;
      }
      ++at;
      any = true;
    }
  }
  // "5." and ".5" both count as numbers; a lone point does not.
  if (!any) return std::nullopt;
  d.End = at;
  return d;
}

std::int64_t PowerOfTen(int n) {
  std::int64_t p = 1;
  while (n-- > 0) p *= 10;
  return p;
}

// "10.5", "10,5ms", "0.02 s", "500us": milliseconds unless the unit says otherwise.
std::optional<RationalSeconds> ExposureOf(std::string_view text) {
  const std::optional<Decimal> d = LeadingDecimal(text);
  if (!d) return std::nullopt;
  const std::string unit = Lower(TrimText(text.substr(d->End)));
  int scale = 3;  // the unit's power of ten below a second
  if (unit == "s" || unit == "sec") {
    scale = 0;
  } else if (unit == "us" || unit == "µs" || unit == "\xB5s") {
    scale = 6;
  } else if (!unit.empty() && unit != "ms" && unit != "msec") {
    // An unknown unit refuses the value, because taking it for milliseconds could be wrong by a
    // large factor.
    return std::nullopt;
  }
  std::int64_t digits = d->Digits;
  // "10,5ms" has digits 105 and 1 + 3 decimals, hence 105/10000 s. "0.1234567ms" would need ten
  // decimals, so its last digit is cut and 123456/10^9 s remains.
  int decimals = d->Decimals + scale;
  // The denominator stays at most 10^9: nothing finer than a nanosecond.
  for (; decimals > 9; --decimals) digits /= 10;
  return RationalSeconds{digits, PowerOfTen(decimals)};
}

// "300", "1,5", "300 (50%)": the leading number, with a point.
std::string GainOf(std::string_view text) {
  const std::optional<Decimal> d = LeadingDecimal(text);
  if (!d) return {};
  std::string number(text.substr(0, d->End));
  // Commas go first, so the two tests below need to look only for a point: "5," becomes "5" and
  // ".5" becomes "0.5". LeadingDecimal found at least one digit, so the text is never empty here.
  std::replace(number.begin(), number.end(), ',', '.');
  if (number.back() == '.') number.pop_back();
  if (number.front() == '.') number.insert(number.begin(), '0');
  return number;
}

std::optional<int> BinningOf(std::string_view text) {
  const std::string lower = Lower(text);
  // Binning switched off is the same as a binning of 1.
  if (lower == "no" || lower == "off" || lower == "none") return 1;
  std::size_t at = 0;
  const std::optional<std::int64_t> n = Digits(lower, at, 3);
  if (!n || *n < 1) return std::nullopt;
  if (at == lower.size()) return static_cast<int>(*n);
  // "2x2": the same both ways, or it is no single binning.
  if (lower[at] != 'x' && lower[at] != '*') return std::nullopt;
  ++at;
  const std::optional<std::int64_t> m = Digits(lower, at, 3);
  // "2x2" gives 2, while "2x1" and "2x2x2" give nothing.
  if (!m || *m != *n || at != lower.size()) return std::nullopt;
  return static_cast<int>(*n);
}

struct Day {
  int Year = 0, Month = 0, Date = 0;
};

bool Valid(const Day& d) {
  if (d.Year < 1900 || d.Year > 2200 || d.Month < 1 || d.Month > 12 || d.Date < 1 || d.Date > 31) return false;
  // The range test alone lets 30 February through. The date is therefore encoded and decoded
  // again, and refused if its day does not come back unchanged.
  const CivilTime back = DecodeDateTime(EncodeDateTime({d.Year, d.Month, d.Date, 0, 0, 0, 0}));
  return back.Day == d.Date;
}

// "2023-01-20" (also "2023/01/20"), "20.01.2023" (also "20/01/2023"), 8 digits yyyyMMdd, 6 digits by
// the log's date format.
std::optional<Day> DayOf(std::string_view text, std::string_view format) {
  std::size_t at = 0;
  const std::optional<std::int64_t> a = Digits(text, at, 8);
  if (!a) return std::nullopt;
  // The form is chosen by the number of digits read, not by their value, so leading zeros count:
  // "010223" is six digits although its value is 10223.
  const std::size_t firstLength = at;
  Day d;
  if (at == text.size() && firstLength == 8) {
    d = {static_cast<int>(*a / 10000), static_cast<int>(*a / 100 % 100), static_cast<int>(*a % 100)};
  } else if (at == text.size() && firstLength == 6) {
    // The six digits are split into pairs. "230120" with the format yymmdd and "200123" with an
    // empty or unknown format, which is read day first, both give 20 January 2023. The century is
    // always 2000.
    const int p[3] = {static_cast<int>(*a / 10000), static_cast<int>(*a / 100 % 100), static_cast<int>(*a % 100)};
    const std::string f = Lower(format);
    if (f == "yymmdd") d = {2000 + p[0], p[1], p[2]};
    else if (f == "mmddyy") d = {2000 + p[2], p[0], p[1]};
    else d = {2000 + p[2], p[1], p[0]};
  } else {
    if (at >= text.size()) return std::nullopt;
    const char separator = text[at];
    if (separator != '-' && separator != '.' && separator != '/') return std::nullopt;
    ++at;
    const std::optional<std::int64_t> b = Digits(text, at, 2);
    if (!b || at >= text.size() || text[at] != separator) return std::nullopt;
    ++at;
    const std::size_t thirdAt = at;
    const std::optional<std::int64_t> c = Digits(text, at, 4);
    if (!c || at != text.size()) return std::nullopt;
    // The four-digit group tells which end holds the year; the month is in the middle either way.
    // "01/02/2023" is thus 1 February, "01/20/2023" fails in Valid for its month 20, and
    // "20.01.23" is refused for want of a four-digit year.
    if (firstLength == 4) d = {static_cast<int>(*a), static_cast<int>(*b), static_cast<int>(*c)};
    else if (at - thirdAt == 4) d = {static_cast<int>(*c), static_cast<int>(*b), static_cast<int>(*a)};
    else return std::nullopt;
  }
  if (!Valid(d)) return std::nullopt;
  return d;
}

// "13:23:45.123" or "132345.123" (also with ","), as nanoseconds into the day.
std::optional<std::int64_t> TimeOfDay(std::string_view text) {
  std::size_t at = 0;
  int parts[3] = {0, 0, 0};
  // The compact form needs exactly six leading digits. Anything else must have colons and two
  // digits in each part, so "9:05:00" is refused.
  if (text.size() >= 6 && std::all_of(text.begin(), text.begin() + 6, IsDigit) && (text.size() == 6 || !IsDigit(text[6]))) {
    for (int i = 0; i < 3; ++i) parts[i] = (text[2 * i] - '0') * 10 + (text[2 * i + 1] - '0');
    at = 6;
  } else {
    for (int i = 0; i < 3; ++i) {
      if (i > 0) {
        if (at >= text.size() || text[at] != ':') return std::nullopt;
        ++at;
      }
      const std::size_t from = at;
      const std::optional<std::int64_t> v = Digits(text, at, 2);
      if (!v || at - from != 2) return std::nullopt;
      parts[i] = static_cast<int>(*v);
    }
  }
  if (parts[0] > 23 || parts[1] > 59 || parts[2] > 59) return std::nullopt;
  std::int64_t nanos = 0;
  if (at < text.size() && (text[at] == '.' || text[at] == ',')) {
    ++at;
    // ".123" adds 1 x 10^8, 2 x 10^7 and 3 x 10^6, which is 123,000,000 ns. After the ninth
    // decimal `place` is 0, so further digits are read but add nothing.
    std::int64_t place = kNanosPerSecond / 10;
    while (at < text.size() && IsDigit(text[at])) {
      nanos += (text[at++] - '0') * place;
      place /= 10;
    }
  }
  // A closing Z is accepted and changes nothing; any other text after the time refuses it.
  if (at < text.size() && (text[at] == 'Z' || text[at] == 'z')) ++at;
  if (at != text.size()) return std::nullopt;
  return ((parts[0] * 60 + parts[1]) * 60 + parts[2]) * kNanosPerSecond + nanos;
}

UnixNanos MidnightOf(const Day& d) {
  const std::int64_t days = static_cast<std::int64_t>(
      EncodeDateTime({d.Year, d.Month, d.Date, 0, 0, 0, 0}) - EncodeDateTime({1970, 1, 1, 0, 0, 0, 0}) + 0.5);
  return days * kNanosPerDay;
}

// A time with its own day, or one of day only (`ownDay` false), on `fallback`.
std::optional<UnixNanos> MomentOf(std::string_view text, const std::optional<Day>& fallback, bool& ownDay) {
  // A "T" or a space means that a day comes first, as in "2023-01-20T13:23:45". `ownDay` is set
  // before anything is parsed, and the caller uses it to decide whether the midnight correction
  // may apply.
  const std::size_t split = text.find_first_of("T ");
  ownDay = split != std::string_view::npos;
  if (ownDay) {
    const std::optional<Day> day = DayOf(text.substr(0, split), "");
    const std::optional<std::int64_t> time = TimeOfDay(TrimText(text.substr(split + 1)));
    if (!day || !time) return std::nullopt;
    return MidnightOf(*day) + *time;
  }
  const std::optional<std::int64_t> time = TimeOfDay(text);
  if (!time || !fallback) return std::nullopt;
  return MidnightOf(*fallback) + *time;
}

// The day that begins a name such as "2023-01-20-1323_1-U-G-Jup".
std::optional<Day> DayOfName(std::string_view name) {
  // DayOf must use up all the text it gets, so the name is cut to the ten characters of a date
  // with separators. A name that begins with yyyyMMdd gives no day here.
  if (name.size() < 10) return std::nullopt;
  return DayOf(name.substr(0, 10), "");
}

// The text as UTF-8, read as Windows-1252 where it is not valid UTF-8; a byte order mark dropped.
std::string AsUtf8(std::string_view text) {
  if (text.starts_with("\xEF\xBB\xBF")) text.remove_prefix(3);
  const std::u32string decoded = DecodeUtf8(text);
  // A replacement character in the decoded text points to bytes that are not UTF-8, unless the
  // source itself contains that character, which the second search rules out.
  const bool invalid = decoded.find(U'\uFFFD') != std::u32string::npos && text.find("\xEF\xBF\xBD") == std::string_view::npos;
  return invalid ? FromWindows1252(text) : std::string(text);
}

enum class Field { Observer, Telescope, Camera, Filter, Exposure, Gain, Binning, Start, Mid, End, Frames, Date,
                   DateFormat };

struct KeyRow {
  const char* Key;  // in lower case
  Field Which;
};

// Several spellings lead to one field. Keys are compared whole, after the log's key has been
// trimmed and put in lower case, so an entry with a capital letter would never match.
constexpr KeyRow kKeys[] = {
    {"observer", Field::Observer},   {"scope", Field::Telescope},     {"telescope", Field::Telescope},
    {"camera", Field::Camera},       {"filter", Field::Filter},       {"shutter", Field::Exposure},
    {"exposure", Field::Exposure},   {"gain", Field::Gain},           {"binning", Field::Binning},
    {"start(ut)", Field::Start},     {"startcapture", Field::Start},  {"mid(ut)", Field::Mid},
    {"midcapture", Field::Mid},      {"end(ut)", Field::End},         {"endcapture", Field::End},
    {"frames captured", Field::Frames}, {"framecount", Field::Frames}, {"date", Field::Date},
    {"date_format", Field::DateFormat},
};

}  // namespace

// ReadCaptureLog uses this to turn away a text in which no field was recognised. The log's date is
// not a field of its own, so a file with nothing but a date counts as empty.
bool CaptureLog::IsEmpty() const {
  return Observer.empty() && Telescope.empty() && Camera.empty() && Filter.empty() && !Exposure && Gain.empty() &&
         !Binning && !Start && !Mid && !End && !FrameCount;
}

CaptureLog ParseCaptureLog(std::string_view rawText, std::string_view filmName) {
  const std::string text = AsUtf8(rawText);
  CaptureLog log;
  std::string times[3];  // start, mid, end as written, read once the day is known
  std::string dateText, dateFormat;
  std::size_t from = 0;
  // `from` always moves past the line end, so a last line without a newline is read too and the
  // loop then stops at size + 1.
  while (from <= text.size()) {
    std::size_t to = text.find('\n', from);
    if (to == std::string::npos) to = text.size();
    const std::string_view line = std::string_view(text).substr(from, to - from);
    from = to + 1;
    // "=" is looked for first because times contain colons: "StartCapture=13:23:45" must not be
    // split inside its value. Without "=", the first colon ends the key.
    std::size_t split = line.find('=');
    if (split == std::string_view::npos) split = line.find(':');
    if (split == std::string_view::npos) continue;
    const std::string key = Lower(TrimText(line.substr(0, split)));
    const std::string value = TrimText(line.substr(split + 1));
    if (value.empty()) continue;
    const auto* row = std::find_if(std::begin(kKeys), std::end(kKeys), [&](const KeyRow& r) { return key == r.Key; });
    if (row == std::end(kKeys)) continue;
    switch (row->Which) {
      case Field::Observer: log.Observer = value; break;
      case Field::Telescope: log.Telescope = value; break;
      case Field::Camera: log.Camera = value; break;
      case Field::Filter: log.Filter = value; break;
      case Field::Exposure:
        // A value that cannot be read leaves what an earlier line set; among readable ones the
        // last line wins. Gain, binning and frame count work the same way.
        if (const auto exposure = ExposureOf(value)) log.Exposure = exposure;
        break;
      case Field::Gain:
        if (std::string gain = GainOf(value); !gain.empty()) log.Gain = gain;
        break;
      case Field::Binning:
        if (const auto binning = BinningOf(value)) log.Binning = binning;
        break;
      case Field::Start: times[0] = value; break;
      case Field::Mid: times[1] = value; break;
      case Field::End: times[2] = value; break;
      case Field::Frames: {
        std::size_t at = 0;
        // Only the leading number counts, so text after it is ignored, and a count of 0 is treated
        // as not given.
        if (const auto n = Digits(value, at, 10); n && *n > 0) log.FrameCount = *n;
        break;
      }
      case Field::Date: dateText = value; break;
      case Field::DateFormat: dateFormat = value; break;
    }
  }
  // This has to wait for the end of the loop, since the format of the date may be given on a later
  // line than the date.
  std::optional<Day> day = DayOf(dateText, dateFormat);
  if (!day) day = DayOfName(filmName);
  std::optional<UnixNanos>* const moments[3] = {&log.Start, &log.Mid, &log.End};
  bool ownDay[3] = {false, false, false};
  for (int i = 0; i < 3; ++i) {
    if (!times[i].empty()) *moments[i] = MomentOf(times[i], day, ownDay[i]);
  }
  // A capture across midnight, its times written without their day.
  for (int i = 1; i < 3; ++i) {
    // With a start of 23:59:30 and an end of 00:01:10, the end would lie before the start on the
    // same day, so it is moved on by one day. A time written with its own day is never moved, nor
    // is one compared with a start that has its own day.
    if (log.Start && *moments[i] && !ownDay[i] && !ownDay[0] && **moments[i] < *log.Start) **moments[i] += kNanosPerDay;
  }
  return log;
}

std::string CaptureLogPathFor(const std::string& filmPath) {
  const std::filesystem::path film = PathFromUtf8(filmPath);
  std::vector<std::filesystem::path> candidates;
  if (FolderExists(filmPath)) {
    // A path such as "a/Jup/" has no file name, so its parent path "a/Jup" supplies both the name
    // and the folder. Files beside the folder are tried before those inside it.
    const std::filesystem::path name = film.has_filename() ? film.filename() : film.parent_path().filename();
    const std::filesystem::path folder = film.has_filename() ? film : film.parent_path();
    for (const std::filesystem::path& place : {folder.parent_path(), folder}) {
      candidates.push_back(place / (name.u8string() + u8".CameraSettings.txt"));
      candidates.push_back(place / (name.u8string() + u8".txt"));
    }
  } else {
    const std::u8string stem = film.stem().u8string();
    if (stem.empty()) return {};
    candidates.push_back(film.parent_path() / (stem + u8".CameraSettings.txt"));
    candidates.push_back(film.parent_path() / (stem + u8".txt"));
  }
  for (const std::filesystem::path& candidate : candidates) {
    // The first file that exists is the answer, whatever it contains, so the order of the
    // candidates is their priority.
    if (const std::string path = Utf8FromPath(candidate); FileExists(path)) return path;
  }
  return {};
}

std::optional<CaptureLog> ReadCaptureLog(const std::string& path, std::string_view filmName) {
  std::ifstream in(PathFromUtf8(path), std::ios::binary);
  if (!in) return std::nullopt;
  std::string text(kMostBytesRead, '\0');
  in.read(text.data(), static_cast<std::streamsize>(text.size()));
  // A file shorter than the buffer sets the stream's fail state, which is no error here; gcount
  // tells how many bytes really arrived.
  text.resize(static_cast<std::size_t>(in.gcount()));
  CaptureLog log = ParseCaptureLog(text, filmName);
  if (log.IsEmpty()) return std::nullopt;
  return log;
}

}  // namespace vantelor
