// Where the select-directory dialog opens for search directories of every form.
#include "ui/form/directorydialog.h"

#include <gtest/gtest.h>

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

}  // namespace
}  // namespace quavora
