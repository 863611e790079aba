// The record tool on scripts and events: every stored field in the dump, an event's text
// form printed and read back.
#include <gtest/gtest.h>

#include "data/catalog.h"
#include "data/event.h"
#include "data/script_builder.h"
#include "fixture_guid.h"
#include "rom_tool_run.h"
#include "support/temp_dir.h"

using namespace Orvel::Common;
using fixture::G;
using testing_support::runTool;

namespace {

constexpr const char* kEvent = "17920000-0000-0000-0000-000000000001";
constexpr const char* kItem = "10240000-0000-0000-0000-000000000001";

// A record file holding one event with a talk page and its script.
void writeEventFile(const std::filesystem::path& path) {
  // The event and the script end up in one catalog, because a page refers to its script by GUID
  // and the two have to be saved together for the reference to resolve.
  Catalog catalog;
  auto ev = std::make_unique<Rom::Event>();
  ev->guId = G(kEvent);
  ev->name = "Guard";
  ev->templateInfo = "size=3";
  Rom::Event::Sheet& sheet = ev->addNewSheet(catalog, "talk", Rom::Script::Trigger::TALK);
  sheet.condList.emplace_back().refGuid = G(kItem);
  sheet.condList.back().index = 5;
  // addNewSheet has already put the page's script in the catalog, so it is fetched by GUID here
  // instead of being created.
  auto* script = catalog.getItemFromGuid<Rom::Script>(sheet.script);
  ScriptBuilder b;
  // The builder sets the indents: MESSAGE lands at 1 between IFSWITCH and ENDIF at 0, as the dump
  // test expects. The CRLF in the message matters, because the JSON dump keeps it while the text
  // form shows a bare \n.
  b.add("IFSWITCH", 5, 0).add("MESSAGE", "Hello\r\nthere", G(kItem)).add("ENDIF");
  // Only the command list is copied over. Replacing the whole script would also replace the GUID
  // that sheet.script holds and the TALK trigger.
  script->commands = b.take()->commands;
  script->expandArea = true;
  // ev is empty after the move, so the page and its script are filled in before this point.
  catalog.addItem(std::move(ev), Catalog::OVERWRITE_RULES::NEVER);
  BinaryWriter w;
  catalog.save(w);
  fixture::write(path, w.take());
}

TEST(EventTool, DumpShowsEveryStoredField) {
  testing_support::TempDir dir;
  writeEventFile(dir.path() / "Event.qrm");
  std::string out = fixture::dumpJson(dir.file("Event.qrm"));
  // Neighbouring literals without a comma join into one piece. The sheet piece stops right after
  // "script":" and the next one starts at "graphicMotion", because the script's GUID is not fixed
  // by the test. Each piece is searched for separately, so their order in the dump is not checked.
  for (const char* piece : {
           "\"type\":\"Script\"",
           "\"fields\":{\"trigger\":2,\"triggerName\":\"TALK\",\"commands\":["
           "{\"type\":46,\"kind\":\"IFSWITCH\",\"indent\":0,\"attrs\":[{\"int\":5},{\"int\":0}]},"
           "{\"type\":29,\"kind\":\"MESSAGE\",\"indent\":1,\"attrs\":[{\"string\":\"Hello\\r\\nthere\"},"
           "{\"guid\":\"10240000-0000-0000-0000-000000000001\"}]},"
           "{\"type\":72,\"kind\":\"ENDIF\",\"indent\":0,\"attrs\":[]}],\"ignoreHeight\":false,\"expandArea\":true}",
           "\"type\":\"Rom.Event\"",
           "\"sheetList\":[{\"condList\":[{\"type\":0,\"cond\":0,\"index\":5,\"option\":0,"
           "\"refGuid\":\"10240000-0000-0000-0000-000000000001\"}],\"name\":\"talk\","
           "\"graphic\":\"00000000-0000-0000-0000-000000000000\",\"direction\":-1,\"priority\":1,\"collidable\":true,"
           "\"moveSpeed\":0,\"fixDirection\":false,\"moveType\":0,\"moveTiming\":0,\"script\":\"",
           "\"graphicMotion\":\"\",\"movingLimitRight\":-1,\"movingLimitLeft\":-1,\"movingLimitUp\":-1,"
           "\"movingLimitDown\":-1}],\"templateType\":\"00000000-0000-0000-0000-000000000000\","
           "\"templateInfo\":\"size=3\",\"defaultDirection\":1}",
       }) {
    EXPECT_NE(out.find(piece), std::string::npos) << piece << "\n" << out;
  }
}

TEST(EventTool, RepairNotesAppearInTheLog) {
  Rom::Event ev;
  ev.name = "Guard";
  Rom::Script script;
  // The script is malformed on purpose: MESSAGE follows IF at indent 0 instead of 1, and no ENDIF
  // closes the block.
  script.commands.emplace_back(Rom::Script::Command::FuncType::IF, 0);
  script.commands.emplace_back(Rom::Script::Command::FuncType::MESSAGE, 0);
  Catalog writer;
  BinaryWriter w;
  // The records are passed as a plain list of pointers, so these locals stay the owners and the
  // catalog serves only as the writer.
  writer.save({&ev, &script}, w, true);
  testing_support::TempDir dir;
  fixture::write(dir.path() / "Event.qrm", w.take());
  std::string out = fixture::dumpJson(dir.file("Event.qrm"));
  // The 1 matches the zero-based position of MESSAGE in the command list. "Guard" can only come
  // from the event, the one record given a name.
  EXPECT_NE(out.find("\"log\":[\"Wrong line : Guard / 1 MESSAGE\"]"), std::string::npos) << out;
  // No ENDIF was written to the file, so finding one in the dump shows that reading added it.
  EXPECT_NE(out.find("{\"type\":72,\"kind\":\"ENDIF\",\"indent\":0,\"attrs\":[]}"), std::string::npos) << out;
}

TEST(EventTool, TextFormOutAndBackIn) {
  testing_support::TempDir dir;
  writeEventFile(dir.path() / "Event.qrm");
  // The same event must be found by its name and by its GUID.
  for (const std::string& id : {std::string("Guard"), std::string(kEvent)}) {
    auto r = runTool("orvel-rom", "event-text " + dir.file("Event.qrm") + " --event " + id);
    EXPECT_EQ(r.exitCode, 0);
    EXPECT_NE(r.out.find("イベント名\tGuard\nシート\ttalk\n"), std::string::npos) << r.out;
    // The stored CRLF appears as a backslash and an n, which keeps the message on one line of the
    // tab-separated text.
    EXPECT_NE(r.out.find("\t\t\t文字列\tHello\\nthere\n"), std::string::npos) << r.out;
  }
  auto r = runTool("orvel-rom", "event-text " + dir.file("Event.qrm") + " --event Guard");
  fixture::write(dir.path() / "guard.txt", r.out);

  auto back = runTool("orvel-rom", "event-text --read " + dir.file("guard.txt"));
  EXPECT_EQ(back.exitCode, 0);
  // The escaped \n comes back as CRLF. The page priority reads 0 here, while the record file's own
  // dump shows 1, so the round trip does not reproduce every field.
  for (const char* piece :
       {"\"result\":0,\"romVersion\":9,\"log\":[]", "\"type\":\"Rom.Event\"", "\"name\":\"Guard\"", "\"priority\":0",
        "\"kind\":\"MESSAGE\",\"indent\":1", "{\"string\":\"Hello\\r\\nthere\"}", "\"triggerName\":\"TALK\""}) {
    EXPECT_NE(back.out.find(piece), std::string::npos) << piece << "\n" << back.out;
  }

  // An unknown event, a record file without --event and an unreadable text file all end with exit
  // code 2.
  EXPECT_EQ(runTool("orvel-rom", "event-text " + dir.file("Event.qrm") + " --event Nobody").exitCode, 2);
  EXPECT_EQ(runTool("orvel-rom", "event-text " + dir.file("Event.qrm")).exitCode, 2);
  EXPECT_EQ(runTool("orvel-rom", "event-text --read " + dir.file("missing.txt")).exitCode, 2);
}

}  // namespace
