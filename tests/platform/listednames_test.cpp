#include "platform/listednames.h"

#include <gtest/gtest.h>

#include <string>

namespace quavora {
namespace {

TEST(ListedNamesTest, TheKindOfAnEntryMattersOnlyWhereItMayBeListed) {
  struct Row {
    const char* name;
    std::string entry;
    bool recursive;
    bool matters;
  };
  const Row rows[] = {
      {"a name of the mask", "song.mp3", false, true},
      {"the mask in capitals", "SONG.MP3", false, true},
      {"another name, not recursive", "cover.jpg", false, false},
      {"another name, recursive", "cover.jpg", true, true},
      {"the directory itself", ".", true, false},
      {"its parent", "..", true, false},
  };
  for (const Row& row : rows) {
    SCOPED_TRACE(row.name);
    EXPECT_EQ(KindMatters(row.entry, row.recursive), row.matters);
  }
}

TEST(ListedNamesTest, AnEntryGoesWhereItsNameAndKindSay) {
  using enum EntryPlace;
  struct Row {
    const char* name;
    std::string entry;
    EntryKind kind;
    bool recursive;
    EntryPlace place;
  };
  const Row rows[] = {
      {"a file of the mask is listed", "song.mp3", EntryKind::File, false, EntryPlace::File},
      {"also when recursive", "song.mp3", EntryKind::File, true, EntryPlace::File},
      {"a file of another name is not", "song.mp3x", EntryKind::File, true, None},
      {"a subdirectory of a recursive listing is read", "album", EntryKind::Directory, true,
       Subdirectory},
      {"a subdirectory named like a file of the mask too", "odd.mp3", EntryKind::Directory, true,
       Subdirectory},
      {"a subdirectory of a listing that is not recursive is not", "album", EntryKind::Directory,
       false, None},
      {"something else is neither", "pipe.mp3", EntryKind::Other, true, None},
      {"a file with a line feed is left out", "a\nb.mp3", EntryKind::File, false, LeftOutFile},
      {"a file with a carriage return is left out", "a\rb.mp3", EntryKind::File, true, LeftOutFile},
      {"a subdirectory with a line break is left out", "a\nb", EntryKind::Directory, true,
       LeftOutSubdirectory},
      {"a line break in another name is not told", "a\nb.txt", EntryKind::File, true, None},
      {"a line break in something else is not told", "a\nb.mp3", EntryKind::Other, true, None},
      {"the directory itself is no subdirectory", ".", EntryKind::Directory, true, None},
      {"nor is its parent", "..", EntryKind::Directory, true, None},
  };
  for (const Row& row : rows) {
    SCOPED_TRACE(row.name);
    EXPECT_EQ(PlaceOf(row.entry, row.kind, row.recursive), row.place);
  }
}

}  // namespace
}  // namespace quavora
