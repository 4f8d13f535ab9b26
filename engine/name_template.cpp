/*
 * Turns a name template into text. Walk is the single scanner: it copies plain characters and
 * hands each braced field to a callback. Checking and expanding both use it with FieldValue, so
 * they accept the same fields. WinJuposName expands a fixed template through the same path.
 */
#include "engine/name_template.h"

#include <cstdio>
#include <optional>
#include <string_view>

#include "engine/path_text.h"
#include "platform/errors.h"
#include "platform/int_text.h"
#include "platform/text.h"

namespace vantelor {
namespace {

std::string FileNameSafe(const std::string& value) {
  std::string safe = value;
  for (char& c : safe) {
    const auto byte = static_cast<unsigned char>(c);
    // The unsigned byte keeps UTF-8 bytes of 128 and above from looking like control characters,
    // so accented letters pass unchanged.
    if (byte < 32 || std::string_view("/\\:*?\"<>|").find(c) != std::string_view::npos) c = '_';
  }
  return safe;
}

std::string TwoDigits(int value) {
  char text[8];
  std::snprintf(text, sizeof text, "%02d", value);
  return text;
}

// The value of one field, or nothing for an unknown one.
std::optional<std::string> FieldValue(const std::string& field, const NameFields& f) {
  // Rounding comes before the split into date and time, so a carry reaches every field:
  // 23:59:59.9996 becomes 00:00:00 of the next day.
  const CivilTime t = CivilFromUnixMillis(RoundToMillis(f.Time));
  if (field == "prefix") return FileNameSafe(f.Prefix);
  if (field == "number") return f.Number;
  if (field.rfind("number:", 0) == 0) {
    // A width that is not a number, or lies outside 1 to 12, makes the field unknown, which the
    // callers report as an error.
    const auto width = TryStrToInt(field.substr(7));
    if (!width || *width < 1 || *width > 12) return std::nullopt;
    return PadWithZeros(f.Number, *width);
  }
  if (field == "stem") return FileNameSafe(f.Stem);
  if (field == "layer") return f.Layer;
  if (field == "date") return FormatDate(t);
  if (field == "hhmm") return TwoDigits(t.Hour) + TwoDigits(t.Minute);
  // Six seconds are a tenth of a minute: 33 gives 5, and 59 gives 9.
  if (field == "t") return std::to_string(t.Second / 6);
  if (field == "ss") return TwoDigits(t.Second);
  if (field == "object") return FileNameSafe(TrimText(f.Object));
  if (field == "filter") return FileNameSafe(TrimText(f.Filter));
  return std::nullopt;
}

template <typename OnField>
std::string Walk(const std::string& nameTemplate, OnField onField) {
  std::string out;
  for (std::size_t i = 0; i < nameTemplate.size(); ++i) {
    if (nameTemplate[i] != '{') {
      out += nameTemplate[i];
      continue;
    }
    const std::size_t close = nameTemplate.find('}', i);
    if (close == std::string::npos) {
      throw Error("Modèle de nom : accolade non fermée dans \"" + nameTemplate + "\"");
    }
    // For "{hhmm}" at i = 0, close is 5 and the field is the 4 characters from 1. The value goes
    // straight to the output, so braces inside it are not expanded again.
    out += onField(nameTemplate.substr(i + 1, close - i - 1));
    i = close;
  }
  return out;
}

}  // namespace

bool IsWinJuposPreset(const std::string& nameTemplate) { return TrimText(nameTemplate) == kWinJuposPreset; }

void CheckNameTemplate(const std::string& nameTemplate) {
  if (IsWinJuposPreset(nameTemplate)) return;
  const NameFields probe;
  const std::string name = Walk(nameTemplate, [&](const std::string& field) {
    if (!FieldValue(field, probe)) throw Error("Modèle de nom : champ inconnu {" + field + "}");
    // Each field counts as one visible character, so a template made only of fields is not refused
    // as empty, whatever its values turn out to be.
    return std::string("x");
  });
  if (TrimText(name).empty()) throw Error("Modèle de nom vide");
}

std::string ExpandNameTemplate(const std::string& nameTemplate, const NameFields& fields) {
  return Walk(nameTemplate, [&](const std::string& field) {
    const auto value = FieldValue(field, fields);
    if (!value) throw Error("Modèle de nom : champ inconnu {" + field + "}");
    return *value;
  });
}

std::string WinJuposName(UnixNanos middle, const std::string& object) {
  NameFields fields;
  fields.Time = middle;
  fields.Object = object;
  const std::string name = ExpandNameTemplate(kWinJuposTemplate, fields);
  // The template ends in "-{object}", so a blank object leaves a trailing hyphen, which is cut:
  // "2024-03-05-2147_5-" loses its last character.
  return TrimText(object).empty() ? name.substr(0, name.size() - 1) : name;
}

}  // namespace vantelor
