#pragma once
// A field sink that drops everything: the fuzz targets list the records they read so that
// every describe runs, and look at nothing.
#include "data/field_sink.h"

namespace fuzzing {

class NullSink : public Orvel::Common::FieldSink {
 public:
  void integer(std::string_view, std::int64_t) override {}
  void number(std::string_view, double) override {}
  void boolean(std::string_view, bool) override {}
  void text(std::string_view, std::string_view) override {}
  void guid(std::string_view, const Orvel::Common::Guid&) override {}
  void beginObject(std::string_view) override {}
  void endObject() override {}
  void beginList(std::string_view) override {}
  void endList() override {}
};

}  // namespace fuzzing
