// The dump tool's JSON form of a record's fields.
#include "json_sink.h"

#include <gtest/gtest.h>

#include <limits>

#include "data/rom_item.h"

namespace {

// Adds one field of its own, so the expected text shows guId and name placed ahead of it.
struct Sub : Orvel::Common::Rom::IgnoreItem {
  void describe(Orvel::Common::FieldSink& sink) const override { sink.integer("level", 3); }
};

TEST(JsonSink, FieldsListsAndNestedRecords) {
  orvel_tools::JsonWriter json;
  orvel_tools::JsonFieldSink sink(json);
  Sub sub;
  sub.guId = *Orvel::Common::Guid::Parse("77777777-0000-0000-0000-000000000001");
  // The quote and the newline have to come out escaped.
  sub.name = "q\"\n";
  json.beginObject();
  sink.integer("n", -5);
  // A float is printed with the digits a float needs; widened to double it would read
  // 0.10000000149011612.
  sink.number("f", 0.1f);
  sink.number("d", 0.1);
  sink.number("nan", std::numeric_limits<double>::quiet_NaN());
  sink.boolean("b", true);
  sink.beginList("list");
  // Elements of a list have no key, so the name is empty.
  sink.integer("", 1);
  sink.text("", "two");
  sink.beginList("");
  sink.endList();
  sink.endList();
  sink.chunk("sub", sub);
  sink.beginObject("empty");
  sink.endObject();
  json.endObject();
  EXPECT_EQ(json.text(),
            "{\"n\":-5,\"f\":0.1,\"d\":0.1,\"nan\":null,\"b\":true,\"list\":[1,\"two\",[]],"
            "\"sub\":{\"guId\":\"77777777-0000-0000-0000-000000000001\",\"name\":\"q\\\"\\n\",\"level\":3},"
            "\"empty\":{}}");
}

}  // namespace
