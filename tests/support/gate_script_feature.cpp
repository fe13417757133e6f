// The feature windows' part of the demo session.

#include <cstring>

#include "client/state/short_string.h"
#include "client/state/skill_entry.h"
#include "tests/support/demo_world_feature.h"
#include "tests/support/gate_script.h"
#include "tests/support/gate_script_keeper.h"

namespace test_support {
namespace {

enum : uint16_t {
  CS_CHAT = 3030, CS_DAYS_ITEMS = 20204, CS_MOSAIC = 20217, CS_FITINTO = 20287, CS_PET_PICKUP = 20628,
  CS_PET_FEED = 20634, CS_AUCTION_MARKET = 20635, CS_AUCTION_MY_ITEMS = 20636, CS_AUCTION_LIST_ITEM = 20639,
  CS_AUCTION_BUY = 20644,
  SC_ITEM_ADDED = 200, SC_SKILL_ADDED = 210, SC_SKILL_TRAINING = 640, SC_CHAT_TEXT = 101, SC_PET_BUTTON = 20003, SC_CRAFT_WINDOW = 20057,
  SC_DAYS_ITEMS = 20205, SC_EIGHT_ITEMS = 20218, SC_DAYS_RESTORE = 20267, SC_ITEM_SET_BY_PARAM = 20288,
  SC_PET_SHOW = 20630, SC_AUCTION_OPEN = 20637, SC_AUCTION_ITEM_OPEN = 20638, SC_AUCTION_ITEM_CLEAR = 20641,
  SC_AUCTION_LIST = 20643,
};

constexpr uint16_t kLampLook = 36;  // the lamp's own picture (the wick's is 33)

TGameItem BagItem(int32_t id) {
  for (const TGameItem& item : DemoFeatureBagItems())
    if (item.MakeIndex == id) return item;
  return TGameItem{};
}

TLot Lot(const std::string& bidder, int32_t bid) {
  TLot e{};
  e.Seller.Assign("商人甲");
  e.Bidder.Assign(bidder);
  e.CurrentBid = bid;
  e.BuyoutPrice = 900;
  e.Item = BagItem(demo::kAuctionJadeId);
  e.Item.Def.Name.Assign("龙纹玉佩");
  e.Item.MakeIndex = demo::kLotId;
  return e;
}

GateRule Say(const char* text, std::vector<ServerMessage> answers) {
  GateRule r = When(Gate::Game, CS_CHAT, std::move(answers));
  r.fields = {text};
  return r;
}

}  // namespace

std::vector<DemoAuctionLot> DemoAuctionLots() {
  const TLot lot = Lot("", 200);
  return {{lot.Seller.Str(), "", lot.CurrentBid, lot.BuyoutPrice, lot.Item}};
}

TSkillEntry DemoPetSkill() {
  TSkillEntry s{};
  s.MagicId = demo::kPetSkillId;
  s.MagicName.Assign("醉拳熊猫");
  s.Level = 1;
  s.TrainPoints = 10;
  s.MaxTrain[0] = 100, s.MaxTrain[1] = 1, s.MaxTrain[2] = 50;
  const uint16_t step = 2, base = 10;
  std::memcpy(reinterpret_cast<unsigned char*>(&s) + 30, &step, 2);
  std::memcpy(reinterpret_cast<unsigned char*>(&s) + 66, &base, 2);
  return s;
}

void AddFeatureRules(GateScript& s) {
  // The player's pet button and the bar's activities arrive with the world.
  for (GateRule& r : s.rules)
    if (r.gate == Gate::Game && r.ident == kRunLogin && !r.drop && !r.answers.empty())
      r.answers.insert(r.answers.end() - 1, BytesMsg(BodyForm::RecordTwice, SC_PET_BUTTON, std::string(1, '\1')));
  // Three activity commands open the craft windows; the dungeon is only talk.
  s.Prepend(Say("@装备", {TextMsg(SC_CRAFT_WINDOW, "", 1)}));
  s.Prepend(Say("@兑换", {TextMsg(SC_CRAFT_WINDOW, "", 10)}));
  s.Prepend(Say("@礼包", {TextMsg(SC_CRAFT_WINDOW, "", 5)}));
  s.Prepend(Say("@副本", {TextMsg(SC_CHAT_TEXT, "副本尚未开放", 0, 0x00FF)}));

  // Refining a socketed item with the stone succeeds; anything else is
  // restored (the state keeper refines the item it holds).
  s.rules.push_back(When(Gate::Game, CS_DAYS_ITEMS, {RecordListMsg(SC_DAYS_ITEMS, std::vector<TGameItem>(6), 0, 2)}));

  // Lamp composing (mode 0) makes the lamp of the wick and the oil; gem
  // fusion (mode 1) gives the two back (the state keeper, as it holds them).
  TGameItem lamp = BagItem(demo::kLampWickId);
  lamp.Def.Name.Assign("赤焰灯");
  lamp.Def.Look = kLampLook;
  lamp.MakeIndex = demo::kLampId;
  s.rules.push_back(When(Gate::Game, CS_FITINTO,
                         {RecordListMsg(SC_ITEM_SET_BY_PARAM, std::vector<TGameItem>{lamp, {}, {}}, 0, 1)}));
  GateRule fusion = When(Gate::Game, CS_FITINTO, {RecordListMsg(SC_ITEM_SET_BY_PARAM, std::vector<TGameItem>(2), 0, 2)});
  fusion.param = 1;
  s.rules.insert(s.rules.end() - 1, fusion);

  // A gem set into the equipment's first free socket; without equipment the
  // gem comes back (the state keeper, as it holds them).
  s.rules.push_back(When(Gate::Game, CS_MOSAIC, {RecordListMsg(SC_EIGHT_ITEMS, std::vector<TGameItem>(8), 0, 8)}));

  // The pet: its button's first press brings the pet, the player's servant,
  // two cells north-east of the first cell, off the session's later walks
  // (in the chicken's look, the demo's one small creature); feeding trains it.
  GateRule pet = When(Gate::Game, CS_PET_PICKUP,
                      {BytesMsg(BodyForm::Record, SC_SKILL_ADDED, RecordBytes(DemoPetSkill())),
                       HeaderMsg(SC_PET_SHOW, 0, 1),
                       CreatureAppears(demo::kPetId, demo::kStartX + 2, demo::kStartY - 2, 2, 19, 10,
                                       std::string("醉拳熊猫(") + demo::kCharacterName + ")/255")});
  pet.when = {{"pet", ""}};
  pet.set_vars = {{"pet", "1"}};
  s.rules.push_back(pet);
  s.rules.push_back(When(Gate::Game, CS_PET_PICKUP, {HeaderMsg(SC_PET_SHOW, 0, 1)}));
  s.rules.push_back(When(Gate::Game, CS_PET_FEED, {HeaderMsg(SC_SKILL_TRAINING, demo::kPetSkillId, 2, 60, 0)}));

  // The auction: one lot on sale, bids raise it, a buy-out ends it.
  s.rules.push_back(When(Gate::Game, CS_AUCTION_MARKET,
                         {HeaderMsg(SC_AUCTION_OPEN, 60, 10),
                          RecordListMsg(SC_AUCTION_LIST, std::vector<TLot>{Lot("", 200)}, 60, 0, 0, 2)}));
  s.rules.push_back(When(Gate::Game, CS_AUCTION_MY_ITEMS,
                         {HeaderMsg(SC_AUCTION_ITEM_OPEN, 2, 10, 5, 3),
                          RecordListMsg(SC_AUCTION_LIST, std::vector<TLot>{Lot("", 200)}, 60, 0, 0, 2)}));
  GateRule listFree = When(Gate::Game, CS_AUCTION_LIST_ITEM, {HeaderMsg(SC_AUCTION_ITEM_CLEAR, 2, 0, 0, 0),
                                                              TextMsg(SC_CHAT_TEXT, "起拍价不能为0", 0, 0x00FF)});
  listFree.recog = 0;  // a start price of 0 is refused: the item comes back
  s.rules.push_back(listFree);
  s.rules.push_back(When(Gate::Game, CS_AUCTION_LIST_ITEM, {HeaderMsg(SC_AUCTION_ITEM_CLEAR, 3, 0, 0, 1)}));
  GateRule bid = When(Gate::Game, CS_AUCTION_BUY,
                      {RecordListMsg(SC_AUCTION_LIST, std::vector<TLot>{Lot(demo::kCharacterName, 210)}, 55, 0, 0, 2)});
  bid.param = 0;
  s.rules.push_back(bid);
  s.rules.push_back(When(Gate::Game, CS_AUCTION_BUY,
                         {RecordListMsg(SC_AUCTION_LIST, std::vector<TLot>{}, 0, 0, 0, 2),
                          RecordMsg(SC_ITEM_ADDED, Lot("", 0).Item),
                          TextMsg(SC_CHAT_TEXT, "一口价成交，物品已发放至背包", 0, 0x00FF)}));
}

}  // namespace test_support
