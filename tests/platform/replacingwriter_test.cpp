#include "platform/replacingwriter.h"

#include <gtest/gtest.h>
#ifdef _WIN32
#include <windows.h>
#endif
#ifdef __linux__
#include <sys/socket.h>
#include <sys/stat.h>
#include <sys/sysmacros.h>
#include <sys/un.h>
#include <unistd.h>
#endif

#include <cerrno>
#include <cstring>
#include <filesystem>
#include <string>
#include <vector>

#include "platform/replacingrule.h"
#include "platform/uniquename.h"
#ifdef __linux__
#include "programrun.h"
#endif
#include "support/tempdir.h"

namespace quavora {
namespace {

using testing::TempDir;

// The facts of a regular file of the user's own in a folder of theirs, which a save replaces.
TargetFacts OwnFile() {
  TargetFacts facts;
  facts.kind = FoundKind::RegularFile;
  return facts;
}

template <typename Change>
TargetFacts OwnFileWith(Change change) {
  TargetFacts facts = OwnFile();
  change(facts);
  return facts;
}

TargetFacts Kind(FoundKind kind) {
  TargetFacts facts;
  facts.kind = kind;
  return facts;
}

struct DecisionCase {
  const char* name;
  TargetFacts facts;
  SaveDecision expected;
};

class SaveRule : public ::testing::TestWithParam<DecisionCase> {};

TEST_P(SaveRule, WritesOnlyWhereACarefulWriteWould) {
  EXPECT_EQ(DecideSave(GetParam().facts), GetParam().expected);
}

const SaveDecision kReplace{SaveWay::Replace, ""};
const SaveDecision kRewrite{SaveWay::RewriteInPlace, ""};
SaveDecision Refused(const std::string& reason) { return {SaveWay::Refuse, reason}; }

INSTANTIATE_TEST_SUITE_P(
    SaveInfo, SaveRule,
    ::testing::Values(
        DecisionCase{"NothingThereIsMade", Kind(FoundKind::Nothing), {SaveWay::Create, ""}},
        DecisionCase{"NothingThereInAFolderThatRefusesGivesTheSystemsWords",
                     [] {
                       TargetFacts facts;
                       facts.folderRefused = "Permission denied";
                       return facts;
                     }(),
                     Refused("Permission denied")},
        DecisionCase{"OwnFileIsReplaced", OwnFile(), kReplace},
        DecisionCase{"OwnFileInASharedFolderIsReplaced", OwnFileWith([](TargetFacts& f) {
                       f.inSharedFolder = true;
                       f.ownedByFolderOwner = false;
                     }),
                     kReplace},
        DecisionCase{"OwnFileInAFolderThatRefusesIsRewrittenInPlace",
                     OwnFileWith([](TargetFacts& f) { f.folderRefused = "Permission denied"; }),
                     kRewrite},
        DecisionCase{"FileOfSeveralHardLinksIsRewrittenInPlace",
                     OwnFileWith([](TargetFacts& f) { f.severalLinks = true; }), kRewrite},
        DecisionCase{"WritableFileOfAnotherUserIsRewrittenInPlaceSoItStaysTheirs",
                     OwnFileWith([](TargetFacts& f) { f.ownedByUser = false; }), kRewrite},
        DecisionCase{"WritableFileOfTheSharedFoldersOwnerIsRewrittenInPlace",
                     OwnFileWith([](TargetFacts& f) {
                       f.ownedByUser = false;
                       f.inSharedFolder = true;
                     }),
                     kRewrite},
        DecisionCase{"FileOfAnotherUserInASharedFolderIsRefusedEvenWhenWritable",
                     OwnFileWith([](TargetFacts& f) {
                       f.ownedByUser = false;
                       f.inSharedFolder = true;
                       f.ownedByFolderOwner = false;
                     }),
                     Refused("the file belongs to another user and stands in a shared folder")},
        DecisionCase{"FileOfAnotherUserThatTheUserMayNotWrite", OwnFileWith([](TargetFacts& f) {
                       f.ownedByUser = false;
                       f.writeRefused = "Permission denied";
                     }),
                     Refused("Permission denied (the file belongs to another user)")},
        DecisionCase{"OwnFileThatMayNotBeWrittenGivesTheSystemsWords",
                     OwnFileWith([](TargetFacts& f) { f.writeRefused = "Read-only file system"; }),
                     Refused("Read-only file system")},
        DecisionCase{"ReadOnlyFileEvenWhereTheUserCouldWriteIt",
                     OwnFileWith([](TargetFacts& f) { f.readOnly = true; }),
                     Refused("the file is read-only")},
        DecisionCase{"ReadOnlyFileOfAnotherUserInAFolderThatRefuses",
                     OwnFileWith([](TargetFacts& f) {
                       f.readOnly = true;
                       f.ownedByUser = false;
                       f.writeRefused = "Permission denied";
                       f.folderRefused = "Permission denied";
                     }),
                     Refused("the file is read-only")},
        DecisionCase{"Folder", Kind(FoundKind::Directory),
                     Refused("it is a folder, not a regular file")},
        DecisionCase{"NamedPipe", Kind(FoundKind::NamedPipe),
                     Refused("it is a named pipe (FIFO), not a regular file")},
        DecisionCase{"Device", Kind(FoundKind::Device),
                     Refused("it is a device, not a regular file")},
        DecisionCase{"Socket", Kind(FoundKind::Socket),
                     Refused("it is a socket, not a regular file")},
        DecisionCase{"ReparsePoint", Kind(FoundKind::ReparsePoint),
                     Refused("it is a reparse point other than a symbolic link, not a regular "
                             "file")},
        DecisionCase{"OtherSpecialFileInAFolderThatRefuses",
                     [] {
                       TargetFacts facts = Kind(FoundKind::OtherSpecial);
                       facts.folderRefused = "Permission denied";
                       return facts;
                     }(),
                     Refused("it is a special file, not a regular file")}),
    [](const ::testing::TestParamInfo<DecisionCase>& info) {
      return std::string(info.param.name);
    });

struct LinkCase {
  const char* name;
  LinkFacts link;
  bool followed;
};

class LinkRule : public ::testing::TestWithParam<LinkCase> {};

TEST_P(LinkRule, FollowsALinkInASharedFolderOnlyOfTheUserOrTheFoldersOwner) {
  EXPECT_EQ(MayFollowLink(GetParam().link), GetParam().followed);
}

INSTANTIATE_TEST_SUITE_P(
    SaveInfo, LinkRule,
    ::testing::Values(LinkCase{"AnotherUsersInAnOrdinaryFolder", {false, false, false}, true},
                      LinkCase{"OwnInAnOrdinaryFolder", {false, true, false}, true},
                      LinkCase{"AnotherUsersInASharedFolder", {true, false, false}, false},
                      LinkCase{"OwnInASharedFolder", {true, true, false}, true},
                      LinkCase{"TheFolderOwnersInASharedFolder", {true, false, true}, true},
                      LinkCase{"OwnInOwnSharedFolder", {true, true, true}, true}),
    [](const ::testing::TestParamInfo<LinkCase>& info) { return std::string(info.param.name); });

struct TagCase {
  const char* name;
  std::uint32_t tag;
  ReparseMeaning meaning;
};

class ReparseRule : public ::testing::TestWithParam<TagCase> {};

TEST_P(ReparseRule, FollowsSymbolicLinksTakesStoredFilesAndNothingElse) {
  EXPECT_EQ(MeaningOfReparseTag(GetParam().tag), GetParam().meaning);
}

INSTANTIATE_TEST_SUITE_P(
    SaveInfo, ReparseRule,
    ::testing::Values(TagCase{"SymbolicLink", 0xA000000C, ReparseMeaning::FollowedLink},
                      TagCase{"CloudPlaceholder", 0x9000001A, ReparseMeaning::PlainFile},
                      TagCase{"CloudPlaceholderOfAnotherForm", 0x9000301A,
                              ReparseMeaning::PlainFile},
                      TagCase{"DeduplicatedFile", 0x80000013, ReparseMeaning::PlainFile},
                      TagCase{"CompressedFile", 0x80000017, ReparseMeaning::PlainFile},
                      TagCase{"MountPoint", 0xA0000003, ReparseMeaning::NotAFile},
                      TagCase{"LinuxSubsystemSymlink", 0xA000001D, ReparseMeaning::NotAFile},
                      TagCase{"UnixSocket", 0x80000023, ReparseMeaning::NotAFile},
                      TagCase{"LinuxSubsystemFifo", 0x80000024, ReparseMeaning::NotAFile},
                      TagCase{"LinuxSubsystemDevice", 0x80000025, ReparseMeaning::NotAFile},
                      TagCase{"AppExecutionAlias", 0x8000001B, ReparseMeaning::NotAFile},
                      TagCase{"Unknown", 0x12345678, ReparseMeaning::NotAFile}),
    [](const ::testing::TestParamInfo<TagCase>& info) { return std::string(info.param.name); });

// The names in the directory other than `except`.
std::vector<std::string> OthersIn(const TempDir& dir, const std::string& except) {
  std::vector<std::string> names;
  for (const auto& entry : std::filesystem::directory_iterator(dir.path())) {
    const std::string name = entry.path().filename().string();
    if (name != except) names.push_back(name);
  }
  return names;
}

// While the content is written it stands in a copy beside the file, "….save~" and a tail of its
// own; a commit puts it in the file's place, and nothing else is left.
TEST(ReplacingWriterTest, WritesBesideTheFileAndPutsTheWholeContentInPlace) {
  TempDir dir;
  dir.WriteBytes("hits.txt", "old");
  ReplacingWriter writer(dir.Str("hits.txt"));
  writer.Write("new ");
  writer.Write("lines");
  const std::vector<std::string> copies = OthersIn(dir, "hits.txt");
  ASSERT_EQ(copies.size(), 1u);
  EXPECT_EQ(copies[0].rfind("hits.txt.save~", 0), 0u) << copies[0];
  EXPECT_EQ(copies[0].size(), std::string("hits.txt.save~").size() + kUniqueTailLength);
  EXPECT_EQ(dir.ReadBytes("hits.txt"), "old");
  EXPECT_EQ(writer.Commit(), "");
  EXPECT_EQ(dir.ReadBytes("hits.txt"), "new lines");
  EXPECT_TRUE(OthersIn(dir, "hits.txt").empty());
}

TEST(ReplacingWriterTest, AWriterNotCommittedLeavesTheFileAsItWas) {
  TempDir dir;
  dir.WriteBytes("hits.txt", "old");
  {
    ReplacingWriter writer(dir.Str("hits.txt"));
    writer.Write("new");
  }
  EXPECT_EQ(dir.ReadBytes("hits.txt"), "old");
  EXPECT_TRUE(OthersIn(dir, "hits.txt").empty());
}

TEST(ReplacingWriterTest, ADirectoryIsNotReplaced) {
  TempDir dir;
  dir.MakeDir("hits.txt");
  ReplacingWriter writer(dir.Str("hits.txt"));
  writer.Write("new");
  EXPECT_NE(writer.Commit(), "");
  EXPECT_TRUE(std::filesystem::is_directory(dir.path() / "hits.txt"));
  EXPECT_TRUE(OthersIn(dir, "hits.txt").empty());
}

#ifdef __linux__
// Saves as a user of its own, the way the user saves: the test, as root, lays out the folders
// and files of two users and of root, then saves through replacingwriter_run started by
// setpriv with the saver's ids. Skipped where the test cannot change to another user.
constexpr uid_t kUser = 4242;   // the user who saves
constexpr uid_t kOther = 4343;  // another user
constexpr const char* kOld = "the list saved before\n";
constexpr const char* kNew = "the new lines\r\n";

struct Saver {
  uid_t uid;
  std::vector<gid_t> groups;  // besides the user's own, which has the same number
};

struct SaveRun {
  int status = -1;
  std::string failure;
};

SaveRun SaveAs(const Saver& saver, const std::string& file, const std::filesystem::path& scratch,
               const std::string& tmpdir, const std::string& times = "1") {
  std::string groups;
  for (const gid_t group : saver.groups)
    groups += (groups.empty() ? "" : ",") + std::to_string(group);
  std::vector<std::string> args{"/usr/bin/setpriv", "--reuid=" + std::to_string(saver.uid),
                                "--regid=" + std::to_string(saver.uid)};
  if (groups.empty()) {
    args.push_back("--clear-groups");
  } else {
    args.push_back("--groups=" + groups);
  }
  for (const std::string& arg : {std::string(REPLACING_WRITER_RUN), file, std::string(kNew), times})
    args.push_back(arg);
  const testing::ProgramRun run =
      testing::RunProgram(args, testing::EnvironmentWith({{"TMPDIR", tmpdir}}), scratch);
  return {run.exitCode, run.out + run.err};
}

// The scene: the user's home (with the .profile that a planted link aims at), a folder of the
// user that nobody may write, a shared folder as /tmp is (root's, sticky, writable by all),
// one shared folder of the other user, and a temporary folder of the user's for the copies.
class Scene {
 public:
  Scene() {
    Folder("home", kUser, 0755);
    File("home/.profile", kUser, 0644, "the user's profile\n");
    Folder("locked", kUser, 0755);
    Folder("shared", 0, 01777);
    Folder("shared-of-other", kOther, 01777);
    Folder("tmp", kUser, 0700);
    Folder("scratch", 0, 0700);
  }
  // Seals the locked folder once its files are in.
  void Lock() const { chmod(Str("locked").c_str(), 0555); }
  std::string Str(const std::string& relative) const { return dir_.Str(relative); }
  std::filesystem::path Path(const std::string& relative) const { return dir_.path() / relative; }
  void Folder(const std::string& name, uid_t owner, mode_t mode) const {
    dir_.MakeDir(name);
    Own(name, owner, mode);
  }
  void File(const std::string& name, uid_t owner, mode_t mode,
            const std::string& content = kOld) const {
    dir_.WriteBytes(name, content);
    Own(name, owner, mode);
  }
  void Link(const std::string& name, const std::string& target, uid_t owner) const {
    std::filesystem::create_symlink(target, Path(name));
    ASSERT_EQ(lchown(Str(name).c_str(), owner, owner), 0);
  }
  // A device of the scene's own (as /dev/null), so that a save that wrongly replaced it would
  // replace nothing of the system's.
  void Device(const std::string& name, uid_t owner) const {
    if (mknod(Str(name).c_str(), S_IFCHR | 0666, makedev(1, 3)) != 0)
      GTEST_SKIP() << "no device can be made here: " << std::strerror(errno);
    Own(name, owner, 0666);
  }
  void Fifo(const std::string& name, uid_t owner) const {
    ASSERT_EQ(mkfifo(Str(name).c_str(), 0644), 0);
    Own(name, owner, 0644);
  }
  void Socket(const std::string& name, uid_t owner) const {
    const int fd = socket(AF_UNIX, SOCK_STREAM | SOCK_CLOEXEC, 0);
    ASSERT_GE(fd, 0);
    sockaddr_un address{};
    address.sun_family = AF_UNIX;
    const std::string path = Str(name);
    ASSERT_LT(path.size(), sizeof address.sun_path);
    path.copy(address.sun_path, path.size());
    ASSERT_EQ(bind(fd, reinterpret_cast<sockaddr*>(&address), sizeof address), 0);
    close(fd);
    Own(name, owner, 0644);
  }
  // The content of a regular file; a pipe or device is never opened.
  std::string Read(const std::string& name) const {
    struct stat st {};
    if (stat(Str(name).c_str(), &st) != 0 || !S_ISREG(st.st_mode)) return "(no regular file)";
    return dir_.ReadBytes(name);
  }
  struct stat Stat(const std::string& name) const {
    struct stat st {};
    lstat(Str(name).c_str(), &st);
    return st;
  }
  // Every copy ("….save~…") left anywhere in the scene.
  std::vector<std::string> CopiesLeft() const {
    std::vector<std::string> copies;
    for (const auto& entry : std::filesystem::recursive_directory_iterator(dir_.path()))
      if (entry.path().filename().string().find(".save~") != std::string::npos)
        copies.push_back(entry.path().string());
    return copies;
  }

 private:
  void Own(const std::string& name, uid_t owner, mode_t mode) const {
    ASSERT_EQ(chown(Str(name).c_str(), owner, owner), 0);
    ASSERT_EQ(chmod(Str(name).c_str(), mode), 0);
  }
  TempDir dir_;
};

struct UserCase {
  const char* name;
  void (*lay)(const Scene&);  // puts the target in place
  const char* target;         // the name that the saver saves as
  Saver saver;
  std::string failure;  // the writer's words; empty when the save succeeds
  const char* written;  // the file that holds kNew after a save, or keeps what it had
  uid_t ownerAfter;     // of `written`
  bool sameFile;        // `written` is the file that was there (rewritten in place)
};

class SaveAsAUser : public ::testing::TestWithParam<UserCase> {};

TEST_P(SaveAsAUser, WritesOnlyWhereAPlainWriteOfTheUserWould) {
  const UserCase& c = GetParam();
  if (geteuid() != 0) GTEST_SKIP() << "saving as another user needs root";
  if (access("/usr/bin/setpriv", X_OK) != 0) GTEST_SKIP() << "no setpriv here";
  Scene scene;
  c.lay(scene);
  if (IsSkipped() || HasFatalFailure()) return;
  scene.Lock();
  const bool targetWasLink = S_ISLNK(scene.Stat(c.target).st_mode);
  const struct stat before = scene.Stat(c.written);
  const std::string had = scene.Read(c.written);
  const SaveRun run = SaveAs(c.saver, scene.Str(c.target), scene.Path("scratch"), scene.Str("tmp"));
  ASSERT_TRUE(run.status == 0 || run.status == 1) << run.status << ": " << run.failure;
  EXPECT_EQ(run.failure, c.failure);
  EXPECT_EQ(scene.Read(c.written), c.failure.empty() ? std::string(kNew) : had);
  if (targetWasLink) {
    EXPECT_TRUE(std::filesystem::is_symlink(scene.Path(c.target))) << "the link is gone";
  }
  const struct stat after = scene.Stat(c.written);
  EXPECT_EQ(after.st_uid, c.ownerAfter);
  EXPECT_EQ(S_IFMT & after.st_mode, S_IFMT & before.st_mode) << "the kind of file changed";
  if (c.sameFile) {
    EXPECT_EQ(after.st_ino, before.st_ino) << "the file was replaced";
  }
  EXPECT_EQ(scene.Read("home/.profile"), "the user's profile\n");
  EXPECT_TRUE(scene.CopiesLeft().empty()) << scene.CopiesLeft()[0];
}

const Saver kTheUser{kUser, {}};
const Saver kAnotherUser{kOther, {}};
const std::string kForeignLink(kForeignLinkReason);

INSTANTIATE_TEST_SUITE_P(
    SaveInfo, SaveAsAUser,
    ::testing::Values(
        UserCase{"OwnFileIsReplaced", [](const Scene& s) { s.File("home/hits.txt", kUser, 0640); },
                 "home/hits.txt", kTheUser, "", "home/hits.txt", kUser, false},
        UserCase{"OwnReadOnlyFileIsNotWritten",
                 [](const Scene& s) { s.File("home/hits.txt", kUser, 0444); }, "home/hits.txt",
                 kTheUser, "the file is read-only", "home/hits.txt", kUser, true},
        UserCase{"ReadOnlyFileIsNotWrittenByAnotherUser",
                 [](const Scene& s) {
                   s.Folder("open", kUser, 0777);
                   s.File("open/hits.txt", kUser, 0444);
                 },
                 "open/hits.txt", kAnotherUser, "the file is read-only", "open/hits.txt", kUser,
                 true},
        UserCase{"RootsFileInTheUsersFolderStaysRoots",
                 [](const Scene& s) { s.File("home/hits.txt", 0, 0644); }, "home/hits.txt",
                 kTheUser, "Permission denied (the file belongs to another user)", "home/hits.txt",
                 0, true},
        UserCase{"TheUsersFileIsNotReplacedByAnotherUserWhoMayWriteTheFolder",
                 [](const Scene& s) {
                   s.Folder("open", kUser, 0777);
                   s.File("open/hits.txt", kUser, 0644);
                 },
                 "open/hits.txt", kAnotherUser,
                 "Permission denied (the file belongs to another user)", "open/hits.txt", kUser,
                 true},
        UserCase{"GroupWritableFileOfAnotherUserIsRewrittenInPlaceAndStaysTheirs",
                 [](const Scene& s) { s.File("home/hits.txt", kOther, 0664); }, "home/hits.txt",
                 Saver{kUser, {kOther}}, "", "home/hits.txt", kOther, true},
        UserCase{"NamedPipeIsNeitherReadNorReplaced",
                 [](const Scene& s) { s.Fifo("home/hits.txt", kUser); }, "home/hits.txt", kTheUser,
                 "it is a named pipe (FIFO), not a regular file", "home/hits.txt", kUser, true},
        UserCase{"SocketIsNotReplaced", [](const Scene& s) { s.Socket("home/hits.txt", kUser); },
                 "home/hits.txt", kTheUser, "it is a socket, not a regular file", "home/hits.txt",
                 kUser, true},
        UserCase{"OwnLinkToADeviceIsNotFollowedIntoIt",
                 [](const Scene& s) {
                   s.Device("home/null", kUser);
                   s.Link("home/hits.txt", "null", kUser);
                 },
                 "home/hits.txt", kTheUser, "it is a device, not a regular file", "home/hits.txt",
                 kUser, true},
        UserCase{"AnotherUsersLinkInASharedFolderIsNotFollowed",
                 [](const Scene& s) { s.Link("shared/hits.txt", "../home/.profile", kOther); },
                 "shared/hits.txt", kTheUser, kForeignLink, "home/.profile", kUser, true},
        UserCase{"OwnLinkInASharedFolderIsFollowed",
                 [](const Scene& s) {
                   s.File("home/list.txt", kUser, 0600);
                   s.Link("shared/hits.txt", "../home/list.txt", kUser);
                 },
                 "shared/hits.txt", kTheUser, "", "home/list.txt", kUser, false},
        UserCase{"TheSharedFolderOwnersLinkIsFollowed",
                 [](const Scene& s) {
                   s.File("home/list.txt", kUser, 0600);
                   s.Link("shared-of-other/hits.txt", "../home/list.txt", kOther);
                 },
                 "shared-of-other/hits.txt", kTheUser, "", "home/list.txt", kUser, false},
        UserCase{"AnotherUsersLinkInAnOrdinaryFolderIsFollowed",
                 [](const Scene& s) {
                   s.File("home/list.txt", kUser, 0600);
                   s.Link("home/hits.txt", "list.txt", kOther);
                 },
                 "home/hits.txt", kTheUser, "", "home/list.txt", kUser, false},
        UserCase{"AnotherUsersFileInASharedFolderIsNotWritten",
                 [](const Scene& s) { s.File("shared/hits.txt", kOther, 0666); }, "shared/hits.txt",
                 kTheUser, "the file belongs to another user and stands in a shared folder",
                 "shared/hits.txt", kOther, true},
        UserCase{"OwnFileInASharedFolderIsReplaced",
                 [](const Scene& s) { s.File("shared/hits.txt", kUser, 0600); }, "shared/hits.txt",
                 kTheUser, "", "shared/hits.txt", kUser, false},
        UserCase{"WritableFileInAFolderThatMayNotBeWrittenIsRewrittenInPlace",
                 [](const Scene& s) { s.File("locked/hits.txt", kUser, 0644); }, "locked/hits.txt",
                 kTheUser, "", "locked/hits.txt", kUser, true},
        UserCase{"FileInAFolderThatNeitherMayWriteIsNotWritten",
                 [](const Scene& s) { s.File("locked/hits.txt", kUser, 0644); }, "locked/hits.txt",
                 kAnotherUser, "Permission denied (the file belongs to another user)",
                 "locked/hits.txt", kUser, true}),
    [](const ::testing::TestParamInfo<UserCase>& info) { return std::string(info.param.name); });

TEST(SaveAsAUser, ANewFileInAFolderThatMayNotBeWrittenIsRefusedWithTheSystemsWords) {
  if (geteuid() != 0) GTEST_SKIP() << "saving as another user needs root";
  if (access("/usr/bin/setpriv", X_OK) != 0) GTEST_SKIP() << "no setpriv here";
  Scene scene;
  scene.Lock();
  const SaveRun run =
      SaveAs(kTheUser, scene.Str("locked/new.txt"), scene.Path("scratch"), scene.Str("tmp"));
  EXPECT_EQ(run.status, 1);
  EXPECT_EQ(run.failure, "Permission denied");
  EXPECT_FALSE(std::filesystem::exists(scene.Path("locked/new.txt")));
  EXPECT_TRUE(scene.CopiesLeft().empty());
}
#endif

#ifdef _WIN32
// A name that the system gives to a device, in any folder, and a pipe are no files to save:
// the writer opens neither.
TEST(ReplacingWriterTest, ADeviceNameIsNoFileToWrite) {
  TempDir dir;
  ReplacingWriter writer(dir.Str("NUL"));
  writer.Write("new");
  EXPECT_EQ(writer.Commit(), "it is a device, not a regular file");
  EXPECT_TRUE(std::filesystem::is_empty(dir.path()));
}

TEST(ReplacingWriterTest, APipeIsNeitherOpenedNorReplaced) {
  const std::string pipe = "\\\\.\\pipe\\quavora-save-" + std::to_string(GetCurrentProcessId());
  const std::wstring wide(pipe.begin(), pipe.end());
  HANDLE server = CreateNamedPipeW(wide.c_str(), PIPE_ACCESS_INBOUND, PIPE_TYPE_BYTE | PIPE_NOWAIT,
                                   1, 4096, 4096, 0, nullptr);
  ASSERT_NE(server, INVALID_HANDLE_VALUE);
  std::string failure;
  {
    ReplacingWriter writer(pipe);
    writer.Write("new");
    failure = writer.Commit();
  }
  // Still waiting for its first client: the writer never opened the pipe.
  const bool connected =
      ConnectNamedPipe(server, nullptr) != 0 || GetLastError() != ERROR_PIPE_LISTENING;
  CloseHandle(server);
  EXPECT_EQ(failure, "it is a named pipe (FIFO), not a regular file");
  EXPECT_FALSE(connected);
}
#endif

}  // namespace
}  // namespace quavora
