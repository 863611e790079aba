#pragma once
// A small JSON writer, and a FieldSink that writes a record's fields through it: the form in
// which the tools dump records and slots and the player reports its state (--state).
#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

#include "data/field_sink.h"

namespace Orvel::Common {

class GameDataManager;

class JsonWriter {
 public:
  void beginObject();
  void endObject();
  void beginArray();
  void endArray();
  void key(std::string_view k);
  void string(std::string_view s);
  void integer(std::int64_t v);
  void number(double v);
  void boolean(bool v);
  void null();
  // One value written elsewhere (a whole object or array, as text).
  void raw(std::string_view json);
  const std::string& text() const { return out_; }

 private:
  void beforeValue();
  void quoted(std::string_view s);
  std::string out_;
  std::vector<bool> first_;  // per open container: nothing written yet
  bool afterKey_ = false;
};

class JsonFieldSink : public FieldSink {
 public:
  explicit JsonFieldSink(JsonWriter& json) : json_(json) {}
  void integer(std::string_view name, std::int64_t value) override;
  void number(std::string_view name, double value) override;
  void boolean(std::string_view name, bool value) override;
  void text(std::string_view name, std::string_view value) override;
  void guid(std::string_view name, const Guid& value) override;
  void beginObject(std::string_view name) override;
  void endObject() override;
  void beginList(std::string_view name) override;
  void endList() override;

 private:
  void name(std::string_view n);
  JsonWriter& json_;
  std::vector<bool> inList_;
};

// The play data as the slot dump shows it: "party", "system" and "start", each an object of
// its stored fields, written into the object that is open.
void writePlayData(JsonWriter& json, const GameDataManager& data);

}  // namespace Orvel::Common
