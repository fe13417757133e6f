#pragma once

#include <gtest/gtest.h>

#include <cstdint>
#include <string>

#include "client/state/client_globals.h"
#include "client/state/item_record.h"

// A named item record; everything else zero.
inline TGameItem MakeItem(const std::string& name, int32_t make_index, uint8_t kind = 5,
                          uint16_t dura = 1000) {
  TGameItem item;
  ZeroItem(item);
  item.Def.Name.Assign(name);
  item.Def.Kind = kind;
  item.MakeIndex = make_index;
  item.Dura = dura;
  return item;
}

// Every test starts from the client state's start values.
class ClientStateTest : public ::testing::Test {
 protected:
  void SetUp() override { ResetClientState(); }
  void TearDown() override { ResetClientState(); }
};
