#pragma once

#include <string>

namespace tovimar::zemprotobuf {

/// A schema file, which makes the messages that it declares. Its modules register each name.
struct SchemaModule {
  /// The schema's file name, as the generated code knows it.
  std::string file;
};

}  // namespace tovimar::zemprotobuf
