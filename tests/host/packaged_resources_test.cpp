// The host's game folder: resources by name, names that leave the folder refused.
#include "host/packaged_resources.h"

#include <gtest/gtest.h>

#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <fstream>

#include "support/temp_dir.h"

namespace {

// The temporary stream is closed at the end of the statement, so the whole text is on disk before
// a test builds its PackagedResources.
void write(const std::filesystem::path& path, const std::string& text) {
  std::filesystem::create_directories(path.parent_path());
  std::ofstream(path, std::ios::binary) << text;
}

std::string text(const std::optional<std::vector<std::uint8_t>>& bytes) {
  return bytes ? std::string(bytes->begin(), bytes->end()) : "<none>";
}

TEST(PackagedResources, NamesFindFilesWithOrWithoutExtension) {
  testing_support::TempDir game;
  write(game.path() / "assets", "index");
  write(game.path() / "Hero.qrm", "records");
  write(game.path() / "res" / "Chr" / "Hero.PNG", "png");
  write(game.path() / "res" / "Chr" / "Hero.fbx", "fbx");
  write(game.path() / "samples" / "p" / "dlcinfo_en.xml", "<x/>");
  host::PackagedResources res(game.path());
  EXPECT_EQ(res.fileCount(), 5u);
  EXPECT_EQ(text(res.readBytes("assets")), "index");
  EXPECT_EQ(text(res.readBytes("hero.qrm")), "records");
  EXPECT_EQ(text(res.readBytes("samples/p/dlcinfo_en")), "<x/>");
  EXPECT_EQ(text(res.readBytes("res/chr/hero")),
            "png");  // byte order of the names ("P" < "f") when nothing is preferred
  // With an extension list, find returns the path as spelled on disk, although both the name and
  // ".png" were given in lower case.
  EXPECT_EQ(res.find("res/chr/hero", {".png"}), game.path() / "res" / "Chr" / "Hero.PNG");
  // A name with an extension asks for that file alone; it does not fall back to the .PNG or .fbx
  // beside it.
  EXPECT_FALSE(res.contains("res/chr/hero.jpg"));
}

TEST(PackagedResources, NamesThatLeaveTheFolderAreRefused) {
  testing_support::TempDir outer;
  // The target really exists just outside the game folder, so a refusal cannot be mistaken for a
  // file that is missing.
  write(outer.path() / "secret.txt", "secret");
  write(outer.path() / "game" / "assets", "index");
  // The name "link.txt" itself is harmless, so this one has to be refused for where it leads.
  std::filesystem::create_symlink(outer.path() / "secret.txt", outer.path() / "game" / "link.txt");
  host::PackagedResources res(outer.path() / "game");
  for (const char* name :
       {"../secret.txt", "a/../../secret.txt", "..", "/etc/passwd", "..\\secret.txt", "", "link.txt"}) {
    EXPECT_FALSE(res.readBytes(name).has_value()) << name;
  }
  // Two dots count just as a whole path part: "..b" is an ordinary name, while "a/../c" is refused
  // even though it stays inside the folder.
  EXPECT_TRUE(host::PackagedResources::isSafeName("a/..b/c"));
  EXPECT_FALSE(host::PackagedResources::isSafeName("a/../c"));
}

// A folder the user cannot open is left out with one line; the rest of the game is found.
TEST(PackagedResources, UnreadableSubFolderIsSkippedAndTheScanGoesOn) {
  testing_support::TempDir game;
  write(game.path() / "assets", "index");
  write(game.path() / "res" / "bgm" / "town.ogg", "ogg");
  write(game.path() / "res" / "se" / "hit.wav", "wav");
  write(game.path() / "Zeta.qrm", "records");
  // The folders on the way are opened to everyone, so that after the change of user bgm is the one
  // folder that cannot be read.
  std::filesystem::permissions(game.path(), std::filesystem::perms::all);
  for (const auto& d : {game.path() / "res", game.path() / "res" / "se"})
    std::filesystem::permissions(d, std::filesystem::perms::all);
  std::filesystem::permissions(game.path() / "res" / "bgm", std::filesystem::perms::none);
  // As root every folder opens: the scan then runs as an ordinary user in a child process.
  pid_t child = fork();
  ASSERT_GE(child, 0);
  if (child == 0) {
    if (geteuid() == 0 && (setgid(65534) != 0 || setuid(65534) != 0)) _exit(3);
    host::PackagedResources res(game.path());
    // The three files counted are assets, Zeta.qrm and hit.wav; town.ogg lies in the closed
    // folder.
    bool found = res.contains("assets") && res.contains("zeta.qrm") && res.contains("res/se/hit.wav") &&
                 !res.contains("res/bgm/town.ogg") && res.fileCount() == 3;
    bool named = res.skippedFolders() ==
                 std::vector<std::string>{
                     "res/bgm: folder cannot be read (Permission denied); its files are left out."};
    _exit(found && named ? 0 : 1);
  }
  int status = 0;
  waitpid(child, &status, 0);
  // Access is restored before the assertions, which may leave the test early, so that the folder
  // can be cleaned up.
  std::filesystem::permissions(game.path() / "res" / "bgm", std::filesystem::perms::owner_all);
  ASSERT_TRUE(WIFEXITED(status));
  EXPECT_EQ(WEXITSTATUS(status), 0);
}

// A missing folder is not an error at construction; it behaves like a game without files.
TEST(PackagedResources, MissingFolderIsEmpty) {
  host::PackagedResources res("/nonexistent/orvel/game");
  EXPECT_EQ(res.fileCount(), 0u);
  EXPECT_FALSE(res.contains("assets"));
}

}  // namespace
