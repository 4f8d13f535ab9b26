/*
 * Builds the sort and match key of file names and compares names through it. Both sides of a match
 * go through NameOrderKey, so letter case is ignored in the order and in the wildcards alike.
 */
#include "platform/dir_search_names.h"

#include "platform/dir_search.h"
#include "platform/text.h"

namespace vantelor {

std::u16string NameOrderKey(const std::string& name) {
  std::u16string key;
  for (char32_t c : DecodeUtf8(name)) {
    c = UpperForOrder(c);
    if (c >= 0x10000) {
      // A code point past U+FFFF becomes a surrogate pair: U+1F600 leaves 0xF600, giving D83D and
      // DE00, so it takes two "?" to match.
      c -= 0x10000;
      key.push_back(static_cast<char16_t>(0xD800 + (c >> 10)));
      key.push_back(static_cast<char16_t>(0xDC00 + (c & 0x3FF)));
    } else {
      key.push_back(static_cast<char16_t>(c));
    }
  }
  return key;
}

// Iterative matching with one remembered star: linear in practice, never exponential.
bool KeysMatch(const std::u16string& pattern, const std::u16string& name) {
  std::size_t p = 0, n = 0, starP = std::u16string::npos, starN = 0;
  while (n < name.size()) {
    if (p < pattern.size() && (pattern[p] == u'?' || pattern[p] == name[n])) {
      ++p;
      ++n;
    } else if (p < pattern.size() && pattern[p] == u'*') {
      starP = p++;
      starN = n;
    } else if (starP != std::u16string::npos) {
      // On a mismatch the last star takes one more unit and matching resumes behind it: "*ab" on
      // "aab" fails at the second a, then matches from there.
      p = starP + 1;
      n = ++starN;
    } else {
      return false;
    }
  }
  while (p < pattern.size() && pattern[p] == u'*') ++p;
  return p == pattern.size();
}

bool NameOrderLess(const std::string& a, const std::string& b) { return NameOrderKey(a) < NameOrderKey(b); }

bool WildcardMatch(const std::string& pattern, const std::string& name) {
  return KeysMatch(NameOrderKey(pattern), NameOrderKey(name));
}

}  // namespace vantelor
