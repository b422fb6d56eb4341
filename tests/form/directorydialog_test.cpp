// Where the select-directory dialog opens for search directories of every form.
#include "ui/form/directorydialog.h"

#include <gtest/gtest.h>

#include <optional>
#include <string>

namespace quavora {
namespace {

// One search directory and the pair expected for it: first the folder in which the dialog opens,
// then the entry selected there.
struct StartRow {
  const char* name;
  PathStyle style;
  const char* current;
  DirectoryDialogStart expected;
};

class DirectoryDialog : public ::testing::TestWithParam<StartRow> {};

TEST_P(DirectoryDialog, OpensInTheHolderWithTheSearchDirectorySelected) {
  const StartRow& row = GetParam();
  EXPECT_EQ(StartOfDirectoryDialog(row.current, row.style), row.expected);
}

constexpr PathStyle kPosix = PathStyle::Posix;
constexpr PathStyle kWin = PathStyle::Windows;

// A separator at the end is dropped before the split, so "/home/ann/" gives "/home" and "ann". A
// root has no holder and opens in itself with nothing selected, and "C:" counts as "C:\". A bare
// relative name leaves the holder empty.
const StartRow kRows[] = {
    {"music_folder", kPosix, "/home/ann/Music", {"/home/ann", "Music"}},
    {"home_folder_with_its_separator", kPosix, "/home/ann/", {"/home", "ann"}},
    {"folder_in_the_root", kPosix, "/root/", {"/", "root"}},
    {"the_root_itself", kPosix, "/", {"/", ""}},
    {"relative_name", kPosix, "Music", {"", "Music"}},
    {"windows_music_folder", kWin, "C:\\Users\\Ann\\Music", {"C:\\Users\\Ann", "Music"}},
    {"windows_profile_with_its_separator", kWin, "C:\\Users\\Ann\\", {"C:\\Users", "Ann"}},
    {"windows_folder_on_the_drive", kWin, "C:\\Music", {"C:\\", "Music"}},
    {"windows_drive_root", kWin, "C:\\", {"C:\\", ""}},
    {"windows_drive_without_separator", kWin, "C:", {"C:\\", ""}},
};

// The row names become test names, so they may hold only letters, digits and underscores and must
// differ.
INSTANTIATE_TEST_SUITE_P(Directories, DirectoryDialog, ::testing::ValuesIn(kRows),
                         [](const auto& info) { return std::string(info.param.name); });

struct TypedRow {
  const char* name;
  PathStyle style;
  const char* typed;
  std::optional<std::string> taken;  // none: refused
};

class TypedDirectories : public ::testing::TestWithParam<TypedRow> {};

TEST_P(TypedDirectories, AreTakenWhenAbsoluteWithoutTheBlanksAround) {
  const TypedRow& row = GetParam();
  EXPECT_EQ(TypedDirectory(row.typed, row.style), row.taken);
}

const TypedRow kTyped[] = {
    {"absolute_path", kPosix, "/home/ann/Songs", "/home/ann/Songs"},
    {"blanks_around_go", kPosix, "  /home/ann/Songs \t", "/home/ann/Songs"},
    {"the_separator_at_the_end_stays_for_the_choice_to_drop", kPosix, "/home/ann/", "/home/ann/"},
    {"the_root", kPosix, "/", "/"},
    {"relative_name", kPosix, "Songs", std::nullopt},
    {"dot_relative", kPosix, "./Songs", std::nullopt},
    {"home_tilde_is_no_path", kPosix, "~/Music", std::nullopt},
    {"empty", kPosix, "", std::nullopt},
    {"only_blanks", kPosix, "   ", std::nullopt},
    {"windows_drive_path", kWin, "C:\\Users\\Ann\\Music", "C:\\Users\\Ann\\Music"},
    {"windows_drive_with_slash", kWin, "d:/Music", "d:/Music"},
    {"windows_drive_root", kWin, "C:\\", "C:\\"},
    {"windows_drive_as_the_window_shows_its_root", kWin, "C:", "C:"},
    {"windows_share", kWin, "\\\\server\\music", "\\\\server\\music"},
    {"windows_drive_relative", kWin, "C:Music", std::nullopt},
    {"windows_root_of_the_current_drive", kWin, "\\Music", std::nullopt},
    {"windows_relative", kWin, "Music\\Rock", std::nullopt},
};

INSTANTIATE_TEST_SUITE_P(Typed, TypedDirectories, ::testing::ValuesIn(kTyped),
                         [](const auto& info) { return std::string(info.param.name); });

TEST(TypedDirectories, AreNamedInTheirErrorWithoutTheBlanks) {
  EXPECT_EQ(NoSuchDirectoryText(" /no/such "), "The directory \"/no/such\" does not exist.");
}

}  // namespace
}  // namespace quavora
