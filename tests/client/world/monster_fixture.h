#pragma once

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "client/world/monster_host.h"

// The effect subsystem as the monsters see it.
class FakeMonsterScene : public IMonsterScene {
 public:
  struct Fly {
    int X, Y, TargetX, TargetY, TargetId, Kind;
    TFlyLook Look;
  };
  std::vector<Fly> flies;
  std::vector<std::string> effects;
  std::vector<TDirBolt> bolts;
  std::vector<int> magics;     // MagicId of each spell asked for
  int magicsRunning = 0;       // spells answered "made" before refusing
  bool NewFlyObject(TActor*, int X, int Y, int TX, int TY, int32_t Id, int Kind, const TFlyLook& Look) override {
    flies.push_back({X, Y, TX, TY, Id, Kind, Look});
    return true;
  }
  bool NewMonsterMagic(TActor*, int MagicId, int EffectNumber, int, int, int, int, int32_t, uint8_t EffectType,
                       bool Loop, int) override {
    magics.push_back(MagicId);
    EXPECT_EQ(EffectNumber, MagicId);
    EXPECT_EQ(EffectType, 1);
    EXPECT_TRUE(Loop);
    return magicsRunning-- > 0;
  }
  void AddDirBolt(TActor*, const TDirBolt& Bolt) override { bolts.push_back(Bolt); }
  void AddNormalDrawEffect(int X, int Y, const std::string& Lib, int First, int Frames, int FrameTime,
                           bool Blend) override {
    effects.push_back("draw " + Lib + " " + std::to_string(First) + " " + std::to_string(Frames) + " " +
                      std::to_string(FrameTime) + (Blend ? " blend" : "") + " at " + std::to_string(X) + "," +
                      std::to_string(Y));
  }
  void AddGroundEvent(int32_t Id, int X, int Y, int Kind, int Dir) override {
    effects.push_back("event " + std::to_string(Id) + " kind " + std::to_string(Kind) + " dir " +
                      std::to_string(Dir) + " at " + std::to_string(X) + "," + std::to_string(Y));
  }
};

