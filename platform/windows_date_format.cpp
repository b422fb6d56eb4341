/*
 * Rewrites a Windows date picture as the short date pattern and separator of the engine's regional
 * settings. The picture is first cut into tokens, which are runs of one field letter or stretches
 * of literal text. Those tokens are then read twice, once to find the separator and once to write
 * the pattern, so the separator is known before the first literal is written. A picture that lacks
 * a day, month or year leaves the date settings at their defaults.
 */
#include "platform/windows_date_format.h"

#include <string>
#include <vector>

namespace quavora {

namespace {

struct Token {
  char field = 0;  // 'd', 'M', 'y' or 'g'; 0 for literal text
  std::size_t count = 0;
  std::string text;  // literal text
  bool quoted = false;
};

bool IsFieldLetter(char c) { return c == 'd' || c == 'M' || c == 'y' || c == 'g'; }

// The letters and the "/" that the engine's pattern would read as fields.
bool IsPatternSyntax(char c) {
  switch (c) {
    case 'd':
    case 'D':
    case 'm':
    case 'M':
    case 'y':
    case 'Y':
    case '/':
      return true;
    default:
      return false;
  }
}

// Example: "d. MMM 'de' yyyy" gives one d, ". ", three M, " ", quoted "de", " " and four y. A
// quote left open runs to the end of the picture.
std::vector<Token> Tokenize(std::string_view picture) {
  std::vector<Token> tokens;
  auto literal = [&tokens](char c, bool quoted) {
    // Quoted and unquoted text stay in separate tokens, since only unquoted text can supply the
    // separator or be turned into "/".
    if (tokens.empty() || tokens.back().field != 0 || tokens.back().quoted != quoted)
      tokens.push_back(Token{0, 0, {}, quoted});
    tokens.back().text.push_back(c);
  };
  std::size_t i = 0;
  while (i < picture.size()) {
    const char c = picture[i];
    if (IsFieldLetter(c)) {
      std::size_t run = 1;
      while (i + run < picture.size() && picture[i + run] == c) ++run;
      tokens.push_back(Token{c, run, {}, false});
      i += run;
    } else if (c == '\'') {
      ++i;
      while (i < picture.size()) {
        if (picture[i] == '\'') {
          if (i + 1 < picture.size() && picture[i + 1] == '\'') {
            literal('\'', true);
            i += 2;
            continue;
          }
          ++i;
          break;
        }
        literal(picture[i++], true);
      }
    } else {
      literal(c, false);
      ++i;
    }
  }
  return tokens;
}

// Three or more d's are a weekday name, which holds no number; a month name still counts as the
// month.
bool IsDateNumber(const Token& token) {
  return (token.field == 'd' && token.count <= 2) || token.field == 'M' || token.field == 'y';
}

// The first non-space character of unquoted text standing between two date fields.
char SeparatorBetweenFields(const std::vector<Token>& tokens) {
  bool afterField = false;
  for (std::size_t i = 0; i < tokens.size(); ++i) {
    const Token& token = tokens[i];
    if (token.field != 0) {
      afterField = IsDateNumber(token);
      continue;
    }
    if (!afterField || token.quoted || i + 1 >= tokens.size() || !IsDateNumber(tokens[i + 1]))
      continue;
    for (const char c : token.text) {
      // The separator is a single char, so a byte of a multi-byte UTF-8 character cannot serve.
      if (c != ' ' && static_cast<unsigned char>(c) < 0x80) return c;
    }
  }
  return 0;
}

char SingleAsciiCharacter(std::string_view text) {
  if (text.size() != 1 || static_cast<unsigned char>(text[0]) >= 0x80 || text[0] == ' ') return 0;
  return text[0];
}

}  // namespace

RegionalSettings RegionalSettingsFromWindowsLocale(std::string_view shortDateFormat,
                                                   std::string_view dateSeparator,
                                                   std::string_view decimalSeparator) {
  RegionalSettings settings;
  if (!decimalSeparator.empty()) settings.decimalSeparator = std::string(decimalSeparator);

  const std::vector<Token> tokens = Tokenize(shortDateFormat);
  char separator = SeparatorBetweenFields(tokens);
  if (separator == 0) separator = SingleAsciiCharacter(dateSeparator);

  std::string pattern;
  bool day = false, month = false, year = false;
  bool skipping = false;  // after a weekday name or an era, up to the next field
  for (const Token& token : tokens) {
    if (token.field != 0) {
      // For "dddd, d. MMMM yyyy" the weekday turns skipping on, ", " is dropped and d turns it
      // off, giving "d/ mm yyyy" with the separator '.'.
      skipping = !IsDateNumber(token);
      if (skipping) continue;
      if (token.field == 'd') {
        pattern += token.count == 1 ? "d" : "dd";
        day = true;
      } else if (token.field == 'M') {
        pattern += token.count == 1 ? "m" : "mm";
        month = true;
      } else {
        pattern += token.count <= 2 ? "yy" : "yyyy";
        year = true;
      }
      continue;
    }
    if (skipping) continue;
    for (const char c : token.text) {
      if (!token.quoted && separator != 0 && c == separator) {
        pattern.push_back('/');
      } else if (!IsPatternSyntax(c)) {
        pattern.push_back(c);
      }
    }
  }
  // A picture without day, month and year cannot read a typed date; keep the plain form then.
  if (!day || !month || !year) return settings;
  // Pattern and separator change together or not at all; the decimal separator set above is kept
  // even when the picture is refused.
  settings.shortDatePattern = pattern;
  if (separator != 0) settings.dateSeparator = separator;
  return settings;
}

}  // namespace quavora
