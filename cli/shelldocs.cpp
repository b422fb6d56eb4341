#include "cli/shelldocs.h"

#include <algorithm>
#include <vector>

#include "cli/joined.h"
#include "cli/optiontable.h"

namespace quavora::cli {
namespace {

// The words a value is completed from, blank-separated; empty when it is free.
std::string Choices(ValueKind kind) { return Joined(ModeWords(kind), " "); }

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

// Every option as the shells name it.
std::vector<std::string> EveryName() {
  std::vector<std::string> names;
  for (const OptionDef& def : OptionTable()) {
    if (def.HasShortName()) names.push_back(def.ShortFlag());
    names.push_back(def.LongFlag());
  }
  return names;
}

// The name of the program as the man page writes it, and in capitals for its title.
std::string RoffName() { return Roff(kProgramName); }

std::string RoffTitle() {
  std::string name(kProgramName);
  for (char& c : name) {
    if (c >= 'a' && c <= 'z') c = static_cast<char>(c - 'a' + 'A');
  }
  return Roff(name);
}

// The name of bash's completion function, which holds no hyphen.
std::string BashFunction() {
  std::string name = "_" + std::string(kProgramName);
  std::replace(name.begin(), name.end(), '-', '_');
  return name;
}

}  // namespace

std::string ManPage(std::string_view version) {
  std::string page = ".TH " + RoffTitle() + " 1 \"\" \"" + RoffName() + " " + Roff(version) +
                     "\" \"User Commands\"\n";
  page += ".SH NAME\n" + RoffName() + " \\- " + Roff(kSummary) + "\n";
  page += ".SH SYNOPSIS\n.B " + RoffName() + "\n[\\fIOPTIONS\\fR] [\\fIDIRECTORY\\fR]\n";
  page += ".SH DESCRIPTION\n" + RoffParagraphs(kDescription);
  page += ".SH OPTIONS\n";
  for (std::string_view section : Sections()) {
    page += ".SS \"" + Roff(section) + "\"\n";
    for (const OptionDef& def : OptionTable()) {
      if (def.section != section) continue;
      page += ".TP\n";
      if (def.HasShortName()) page += "\\fB" + Roff(def.ShortFlag()) + "\\fR, ";
      page += "\\fB" + Roff(def.LongFlag()) + "\\fR";
      if (def.value != ValueKind::None) page += " \\fI" + Roff(def.valueName) + "\\fR";
      page += "\n" + Roff(def.help) + "\n";
    }
  }
  page += ".SH CRITERIA\n" + RoffParagraphs(CriteriaNotes());
  page += ".SH \"EXIT STATUS\"\n" + RoffParagraphs(kExitStatus);
  return page;
}

std::string BashCompletion() {
  const std::string name(kProgramName);
  std::string script = "# bash completion for " + name + ", made from its option table\n" +
                       BashFunction() +
                       "() {\n"
                       "  local cur=${COMP_WORDS[COMP_CWORD]} prev=\n"
                       "  ((COMP_CWORD > 0)) && prev=${COMP_WORDS[COMP_CWORD - 1]}\n"
                       "  case $prev in\n";
  for (const ValueKind kind : kModeKinds) {
    std::vector<std::string> names;
    for (const OptionDef& def : OptionTable()) {
      if (def.value == kind) names.push_back(def.LongFlag());
    }
    if (names.empty()) continue;
    script += "    " + Joined(names, "|") + ")\n      mapfile -t COMPREPLY < <(compgen -W " +
              SingleQuoted(Choices(kind)) + " -- \"$cur\")\n      return ;;\n";
  }
  std::vector<std::string> locale;
  std::vector<std::string> free;
  for (const OptionDef& def : OptionTable()) {
    if (def.value == ValueKind::Locale) locale.push_back(def.LongFlag());
    if (def.value != ValueKind::None && def.value != ValueKind::Locale && !IsModeKind(def.value)) {
      free.push_back(def.LongFlag());
    }
  }
  script += "    " + Joined(locale, "|") +
            ")\n      mapfile -t COMPREPLY < <(compgen -W \"$(locale -a 2>/dev/null)\" -- "
            "\"$cur\")\n      return ;;\n";
  script += "    " + Joined(free, "|") + ")\n      COMPREPLY=()\n      return ;;\n";
  script += "  esac\n  if [[ $cur == -* ]]; then\n    mapfile -t COMPREPLY < <(compgen -W " +
            SingleQuoted(Joined(EveryName(), " ")) +
            " -- \"$cur\")\n  else\n    compopt -o filenames 2>/dev/null\n"
            "    mapfile -t COMPREPLY < <(compgen -d -- \"$cur\")\n  fi\n}\n"
            "complete -F " +
            BashFunction() + " " + name + "\n";
  return script;
}

std::string ZshCompletion() {
  const std::string name(kProgramName);
  std::string script = "#compdef " + name + "\n# zsh completion for " + name +
                       ", made from its option table\n_arguments -s -S";
  for (const OptionDef& def : OptionTable()) {
    script += " \\\n  ";
    const std::string explanation = "[" + ZshExplanation(def.help) + "]";
    std::string value;
    if (def.value != ValueKind::None) {
      std::string action = " ";
      if (IsModeKind(def.value)) action = "(" + Choices(def.value) + ")";
      if (def.value == ValueKind::Locale) action = "_locales";
      value = ":" + std::string(def.valueName) + ":" + action;
    }
    if (def.HasShortName()) {
      script += SingleQuoted("(" + def.ShortFlag() + " " + def.LongFlag() + ")") + "{" +
                def.ShortFlag() + "," + def.LongFlag() + "}" + SingleQuoted(explanation + value);
    } else {
      const std::string option = def.LongFlag() + (def.value != ValueKind::None ? "=" : "");
      script += SingleQuoted(option + explanation + value);
    }
  }
  script += " \\\n  " + SingleQuoted(":directory:_files -/") + "\n";
  return script;
}

std::string FishCompletion() {
  const std::string complete = "complete -c " + std::string(kProgramName);
  std::string script = "# fish completion for " + std::string(kProgramName) +
                       ", made from its option table\n" + complete +
                       " -f -a '(__fish_complete_directories (commandline -ct))'\n";
  for (const OptionDef& def : OptionTable()) {
    script += complete;
    if (def.HasShortName()) script += " -s " + std::string(1, def.shortName);
    script += " -l " + std::string(def.longName);
    if (IsModeKind(def.value)) {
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
