#pragma once

#include <string>
#include <string_view>

namespace quavora::cli {

// The manual page and the shells' completions of quavora-search, made from the option table
// (cli/optiontable.h) when the program is built, so that they name what the program reads.

// The manual page, quavora-search(1), in the man macros of roff.
std::string ManPage(std::string_view version);
// Completion for bash: a function for `complete -F`, loaded by bash-completion by name.
std::string BashCompletion();
// Completion for zsh: an autoloaded function that hands each option to _arguments (#compdef).
std::string ZshCompletion();
// Completion for fish: one `complete` command per option.
std::string FishCompletion();

}  // namespace quavora::cli
