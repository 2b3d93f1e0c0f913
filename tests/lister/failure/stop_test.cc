// The failure message and its locations. Sysops quote "Runtime error NNN at
// XXXX:XXXX" in their reports, so a location must never move by accident:
// every step's location is pinned here.
#include "lister/failure/stop.h"

#include <gtest/gtest.h>

#include <set>
#include <string>

namespace kstn::failure {
namespace {

TEST(StopTest, EveryStepKeepsItsLocation) {
  struct Row {
    Step step;
    const char* location;
  };
  const Row rows[] = {
      {Step::configOpen, "0001:0024"},   {Step::configRead, "0001:0061"},
      {Step::configNumber, "0001:0097"}, {Step::configClose, "0001:01C6"},
      {Step::userOpen, "0002:0031"},     {Step::userRead, "0002:0106"},
      {Step::userEndTest, "0002:00D8"},  {Step::userClose, "0002:01B2"},
      {Step::plainCreate, "0003:0042"},  {Step::colourCreate, "0003:0079"},
      {Step::plainWrite, "0004:0135"},   {Step::colourWrite, "0004:0172"},
      {Step::plainClose, "0004:01E4"},   {Step::colourClose, "0004:021B"},
      {Step::userField, "0002:0129"},
  };
  std::set<std::string> seen;
  for (const Row& row : rows) {
    SCOPED_TRACE(row.location);
    EXPECT_EQ(failureMessage(2, row.step),
              std::string("Runtime error 002 at ") + row.location + ".\r\n");
    EXPECT_TRUE(seen.insert(row.location).second) << "two steps share a location";
  }
}

TEST(StopTest, TheErrorNumberHasThreeDigits) {
  struct Row {
    uint16_t error;
    const char* text;
  };
  const Row rows[] = {{2, "002"}, {9, "009"}, {22, "022"}, {100, "100"}, {255, "255"}};
  for (const Row& row : rows) {
    EXPECT_EQ(failureMessage(row.error, Step::userRead),
              std::string("Runtime error ") + row.text + " at 0002:0106.\r\n");
  }
}

}  // namespace
}  // namespace kstn::failure
