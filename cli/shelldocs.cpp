#include "cli/shelldocs.h"

#include <algorithm>
#include <vector>

#include "cli/optiontable.h"

namespace quavora::cli {
namespace {

std::string LongName(const OptionDef& def) { return "--" + std::string(def.longName); }

std::string ShortName(const OptionDef& def) { return std::string("-") + def.shortName; }

bool HasShortName(const OptionDef& def) { return def.shortName != '\0'; }

// The words a value is completed from, blank-separated; empty when it is free.
std::string Choices(ValueKind kind) {
  std::string words;
  for (std::string_view word : ModeWords(kind)) {
    if (!words.empty()) words += ' ';
    words += word;
  }
  return words;
}

// The headings of the table, in order.
std::vector<std::string_view> Sections() {
  std::vector<std::string_view> sections;
  for (const OptionDef& def : OptionTable()) {
    if (std::find(sections.begin(), sections.end(), def.section) == sections.end())
      sections.push_back(def.section);
  }
  return sections;
}

// Text for roff: backslashes and hyphens escaped, no line that a control character begins.
std::string Roff(std::string_view text) {
  std::string out;
  bool lineStart = true;
  for (const char c : text) {
    if (lineStart && (c == '.' || c == '\'')) out += "\\&";
    lineStart = c == '\n';
    if (c == '\\') {
      out += "\\e";
    } else if (c == '-') {
      out += "\\-";
    } else {
      out += c;
    }
  }
  return out;
}

// Each line of `text` as a paragraph of its own.
std::string RoffParagraphs(std::string_view text) {
  std::string out;
  std::size_t start = 0;
  while (start <= text.size()) {
    const std::size_t end = std::min(text.find('\n', start), text.size());
    out += ".PP\n" + Roff(text.substr(start, end - start)) + "\n";
    start = end + 1;
  }
  return out;
}

// Inside single quotes of bash and zsh: a quote ends them, is written escaped, and opens again.
std::string SingleQuoted(std::string_view text) {
  std::string out = "'";
  for (const char c : text) {
    if (c == '\'') {
      out += "'\\''";
    } else {
      out += c;
    }
  }
  return out + "'";
}

// Inside single quotes of fish, where a backslash escapes a quote and itself.
std::string FishQuoted(std::string_view text) {
  std::string out = "'";
  for (const char c : text) {
    if (c == '\'' || c == '\\') out += '\\';
    out += c;
  }
  return out + "'";
}

// An explanation in the brackets of a zsh _arguments item, where brackets, colons and
// backslashes are escaped.
std::string ZshExplanation(std::string_view text) {
  std::string out;
  for (const char c : text) {
    if (c == '[' || c == ']' || c == ':' || c == '\\') out += '\\';
    out += c;
  }
  return out;
}

std::string Joined(const std::vector<std::string>& words, std::string_view separator) {
  std::string out;
  for (const std::string& word : words) {
    if (!out.empty()) out += separator;
    out += word;
  }
  return out;
}

std::vector<std::string> NamesWhere(bool (*keep)(const OptionDef&)) {
  std::vector<std::string> names;
  for (const OptionDef& def : OptionTable()) {
    if (!keep(def)) continue;
    if (HasShortName(def)) names.push_back(ShortName(def));
    names.push_back(LongName(def));
  }
  return names;
}

}  // namespace

std::string ManPage(std::string_view version) {
  std::string page =
      ".TH QUAVORA\\-SEARCH 1 \"\" \"quavora\\-search " + Roff(version) + "\" \"User Commands\"\n";
  page += ".SH NAME\nquavora\\-search \\- " + Roff(kSummary) + "\n";
  page += ".SH SYNOPSIS\n.B quavora\\-search\n[\\fIOPTIONS\\fR] [\\fIDIRECTORY\\fR]\n";
  page += ".SH DESCRIPTION\n" + RoffParagraphs(kDescription);
  page += ".SH OPTIONS\n";
  for (std::string_view section : Sections()) {
    page += ".SS \"" + Roff(section) + "\"\n";
    for (const OptionDef& def : OptionTable()) {
      if (def.section != section) continue;
      page += ".TP\n";
      if (HasShortName(def)) page += "\\fB" + Roff(ShortName(def)) + "\\fR, ";
      page += "\\fB" + Roff(LongName(def)) + "\\fR";
      if (def.value != ValueKind::None) page += " \\fI" + Roff(def.valueName) + "\\fR";
      page += "\n" + Roff(def.help) + "\n";
    }
  }
  page += ".SH CRITERIA\n" + RoffParagraphs(kCriteriaNotes);
  page += ".SH \"EXIT STATUS\"\n" + RoffParagraphs(kExitStatus);
  return page;
}

std::string BashCompletion() {
  std::string script =
      "# bash completion for quavora-search, made from its option table\n"
      "_quavora_search() {\n"
      "  local cur=${COMP_WORDS[COMP_CWORD]} prev=\n"
      "  ((COMP_CWORD > 0)) && prev=${COMP_WORDS[COMP_CWORD - 1]}\n"
      "  case $prev in\n";
  for (const ValueKind kind : {ValueKind::TextMode, ValueKind::RangeMode}) {
    std::vector<std::string> names;
    for (const OptionDef& def : OptionTable()) {
      if (def.value == kind) names.push_back(LongName(def));
    }
    script += "    " + Joined(names, "|") + ")\n      mapfile -t COMPREPLY < <(compgen -W " +
              SingleQuoted(Choices(kind)) + " -- \"$cur\")\n      return ;;\n";
  }
  std::vector<std::string> locale;
  std::vector<std::string> free;
  for (const OptionDef& def : OptionTable()) {
    if (def.value == ValueKind::Locale) locale.push_back(LongName(def));
    if (def.value != ValueKind::None && def.value != ValueKind::Locale &&
        def.value != ValueKind::TextMode && def.value != ValueKind::RangeMode) {
      free.push_back(LongName(def));
    }
  }
  script += "    " + Joined(locale, "|") +
            ")\n      mapfile -t COMPREPLY < <(compgen -W \"$(locale -a 2>/dev/null)\" -- "
            "\"$cur\")\n      return ;;\n";
  script += "    " + Joined(free, "|") + ")\n      COMPREPLY=()\n      return ;;\n";
  script += "  esac\n  if [[ $cur == -* ]]; then\n    mapfile -t COMPREPLY < <(compgen -W " +
            SingleQuoted(Joined(NamesWhere([](const OptionDef&) { return true; }), " ")) +
            " -- \"$cur\")\n  else\n    compopt -o filenames 2>/dev/null\n"
            "    mapfile -t COMPREPLY < <(compgen -d -- \"$cur\")\n  fi\n}\n"
            "complete -F _quavora_search quavora-search\n";
  return script;
}

std::string ZshCompletion() {
  std::string script =
      "#compdef quavora-search\n# zsh completion for quavora-search, made from its option "
      "table\n_arguments -s -S";
  for (const OptionDef& def : OptionTable()) {
    script += " \\\n  ";
    const std::string explanation = "[" + ZshExplanation(def.help) + "]";
    std::string value;
    if (def.value != ValueKind::None) {
      std::string action = " ";
      if (def.value == ValueKind::TextMode || def.value == ValueKind::RangeMode)
        action = "(" + Choices(def.value) + ")";
      if (def.value == ValueKind::Locale) action = "_locales";
      value = ":" + std::string(def.valueName) + ":" + action;
    }
    if (HasShortName(def)) {
      script += SingleQuoted("(" + ShortName(def) + " " + LongName(def) + ")") + "{" +
                ShortName(def) + "," + LongName(def) + "}" + SingleQuoted(explanation + value);
    } else {
      const std::string name = LongName(def) + (def.value != ValueKind::None ? "=" : "");
      script += SingleQuoted(name + explanation + value);
    }
  }
  script += " \\\n  " + SingleQuoted(":directory:_files -/") + "\n";
  return script;
}

std::string FishCompletion() {
  std::string script =
      "# fish completion for quavora-search, made from its option table\n"
      "complete -c quavora-search -f -a '(__fish_complete_directories (commandline -ct))'\n";
  for (const OptionDef& def : OptionTable()) {
    script += "complete -c quavora-search";
    if (HasShortName(def)) script += " -s " + std::string(1, def.shortName);
    script += " -l " + std::string(def.longName);
    if (def.value == ValueKind::TextMode || def.value == ValueKind::RangeMode) {
      script += " -x -a " + FishQuoted(Choices(def.value));
    } else if (def.value == ValueKind::Locale) {
      script += " -x -a '(locale -a)'";
    } else if (def.value != ValueKind::None) {
      script += " -x";
    }
    script += " -d " + FishQuoted(def.help) + "\n";
  }
  return script;
}

}  // namespace quavora::cli
