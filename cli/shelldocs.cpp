#include "cli/shelldocs.h"

#include <algorithm>
#include <vector>

#include "cli/optiontable.h"

namespace quavora::cli {
namespace {

std::string LongName(const OptionSpec& spec) { return "--" + std::string(spec.longName); }

std::string ShortName(const OptionSpec& spec) { return std::string("-") + spec.shortName; }

bool HasShortName(const OptionSpec& spec) { return spec.shortName != '\0'; }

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
  for (const OptionSpec& spec : OptionTable()) {
    if (std::find(sections.begin(), sections.end(), spec.section) == sections.end())
      sections.push_back(spec.section);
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

// An explanation in the brackets of a zsh specification, where brackets, colons and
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

std::vector<std::string> NamesWhere(bool (*keep)(const OptionSpec&)) {
  std::vector<std::string> names;
  for (const OptionSpec& spec : OptionTable()) {
    if (!keep(spec)) continue;
    if (HasShortName(spec)) names.push_back(ShortName(spec));
    names.push_back(LongName(spec));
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
    for (const OptionSpec& spec : OptionTable()) {
      if (spec.section != section) continue;
      page += ".TP\n";
      if (HasShortName(spec)) page += "\\fB" + Roff(ShortName(spec)) + "\\fR, ";
      page += "\\fB" + Roff(LongName(spec)) + "\\fR";
      if (spec.value != ValueKind::None) page += " \\fI" + Roff(spec.valueName) + "\\fR";
      page += "\n" + Roff(spec.help) + "\n";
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
    for (const OptionSpec& spec : OptionTable()) {
      if (spec.value == kind) names.push_back(LongName(spec));
    }
    script += "    " + Joined(names, "|") + ")\n      mapfile -t COMPREPLY < <(compgen -W " +
              SingleQuoted(Choices(kind)) + " -- \"$cur\")\n      return ;;\n";
  }
  std::vector<std::string> locale;
  std::vector<std::string> free;
  for (const OptionSpec& spec : OptionTable()) {
    if (spec.value == ValueKind::Locale) locale.push_back(LongName(spec));
    if (spec.value != ValueKind::None && spec.value != ValueKind::Locale &&
        spec.value != ValueKind::TextMode && spec.value != ValueKind::RangeMode) {
      free.push_back(LongName(spec));
    }
  }
  script += "    " + Joined(locale, "|") +
            ")\n      mapfile -t COMPREPLY < <(compgen -W \"$(locale -a 2>/dev/null)\" -- "
            "\"$cur\")\n      return ;;\n";
  script += "    " + Joined(free, "|") + ")\n      COMPREPLY=()\n      return ;;\n";
  script += "  esac\n  if [[ $cur == -* ]]; then\n    mapfile -t COMPREPLY < <(compgen -W " +
            SingleQuoted(Joined(NamesWhere([](const OptionSpec&) { return true; }), " ")) +
            " -- \"$cur\")\n  else\n    compopt -o filenames 2>/dev/null\n"
            "    mapfile -t COMPREPLY < <(compgen -d -- \"$cur\")\n  fi\n}\n"
            "complete -F _quavora_search quavora-search\n";
  return script;
}

std::string ZshCompletion() {
  std::string script =
      "#compdef quavora-search\n# zsh completion for quavora-search, made from its option "
      "table\n_arguments -s -S";
  for (const OptionSpec& spec : OptionTable()) {
    script += " \\\n  ";
    const std::string explanation = "[" + ZshExplanation(spec.help) + "]";
    std::string value;
    if (spec.value != ValueKind::None) {
      std::string action = " ";
      if (spec.value == ValueKind::TextMode || spec.value == ValueKind::RangeMode)
        action = "(" + Choices(spec.value) + ")";
      if (spec.value == ValueKind::Locale) action = "_locales";
      value = ":" + std::string(spec.valueName) + ":" + action;
    }
    if (HasShortName(spec)) {
      script += SingleQuoted("(" + ShortName(spec) + " " + LongName(spec) + ")") + "{" +
                ShortName(spec) + "," + LongName(spec) + "}" + SingleQuoted(explanation + value);
    } else {
      const std::string name = LongName(spec) + (spec.value != ValueKind::None ? "=" : "");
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
  for (const OptionSpec& spec : OptionTable()) {
    script += "complete -c quavora-search";
    if (HasShortName(spec)) script += " -s " + std::string(1, spec.shortName);
    script += " -l " + std::string(spec.longName);
    if (spec.value == ValueKind::TextMode || spec.value == ValueKind::RangeMode) {
      script += " -x -a " + FishQuoted(Choices(spec.value));
    } else if (spec.value == ValueKind::Locale) {
      script += " -x -a '(locale -a)'";
    } else if (spec.value != ValueKind::None) {
      script += " -x";
    }
    script += " -d " + FishQuoted(spec.help) + "\n";
  }
  return script;
}

}  // namespace quavora::cli
