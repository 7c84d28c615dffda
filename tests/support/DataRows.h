#pragma once
// The rows of a shipped data file (data/NAME.txt), each split at spaces; empty lines are
// skipped.

#include <gtest/gtest.h>

#include <sstream>
#include <string>
#include <vector>

#include "platform/Files.h"

namespace data {

inline std::vector<std::vector<std::string>> Rows(const std::string& resource) {
  std::string text;
  if (Files::dataDir.empty()) Files::LocateDataDir(nullptr);
  EXPECT_TRUE(Files::ReadResource(resource, text)) << resource;
  std::vector<std::vector<std::string>> rows;
  std::istringstream in(text);
  for (std::string line; std::getline(in, line);) {
    std::vector<std::string> fields;
    std::istringstream ls(line);
    for (std::string f; ls >> f;) fields.push_back(f);  // a trailing '\r' goes with the spaces
    if (!fields.empty()) rows.push_back(fields);
  }
  return rows;
}

}  // namespace data
