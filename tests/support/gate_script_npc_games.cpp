// The demo game gate's quests and guide, treasure box, notes and drinking
// contest: reached through the bottom bar's quest and guide buttons and the
// chat commands "@宝箱", "@斗酒", "@请酒" and "@潜龙".

#include <map>
#include <string>
#include <vector>

#include "client/state/item_record.h"
#include "tests/support/demo_item.h"
#include "tests/support/gate_script.h"

namespace test_support {
namespace {

enum : uint16_t {
  SC_SYSTEM_MESSAGE = 99, SC_ITEM_ADDED = 200, SC_BOX_ITEMS = 5064, SC_BOX_RESULT = 20032, SC_LIE_DRAGON = 20036,
  SC_BOX_CLOSE = 20051, SC_DRINK_NPC_SAY = 20076, SC_DRINK_GAME_OPEN = 20079, SC_DRINK_ROUND = 20082,
  SC_DRINK_STATE = 20085, SC_EXCHANGE_CLEAR = 20089, SC_QUEST_LIST_TEXT = 20187, SC_QUEST_DETAIL_TEXT = 20189,
  SC_GUIDE_TEXT = 20269, SC_DRINK_GAME_CLOSE = 20087,
};
enum : uint16_t {
  CS_CHAT = 3030, CS_NPC_DIALOG_SELECT = 1011, CS_BOX_OPEN = 20029, CS_BOX_SPIN = 20030, CS_BOX_TAKE = 20033,
  CS_DRINK = 20077, CS_DRINK_FIST = 20080, CS_DRINK_RESULT = 20083, CS_PLEASE_DRINK = 20088,
  CS_QUERY_QUEST_LIST = 20179, CS_QUERY_QUEST_DETAIL = 20190,
};

#pragma pack(push, 1)
// One prize of SC_BOX_ITEMS.
struct BoxEntry {
  uint16_t Code;
  uint8_t Unread1[6];
  int32_t Amount;
  uint8_t Unread2[12];
  int32_t SpinLimit;
  uint8_t Unread3[4];
  TGameItem Item;
};
#pragma pack(pop)
static_assert(sizeof(BoxEntry) == 204);

TGameItem Item(const std::string& name, uint8_t kind, uint16_t look, int32_t id) {
  return DemoItem(name, kind, look, id);
}

std::vector<BoxEntry> Prizes() {
  const char* names[] = {"金创药", "经验", "木剑", "灵符", "布衣", "声望", "铜戒指", "蜡烛", "金刚石"};
  // Each prize with the picture and kind of what it is.
  const uint16_t kLooks[] = {1, 1186, 2, 1588, 3, 1185, 13, 4, 1187};
  const uint8_t kKinds[] = {0, 0, 5, 0, 10, 0, 22, 3, 0};
  std::vector<BoxEntry> out;
  for (int i = 0; i < 9; ++i) {
    BoxEntry e{};
    e.Code = static_cast<uint16_t>(700 + i);
    e.Amount = i + 1;
    e.SpinLimit = 3;
    e.Item = Item(names[i], kKinds[i], kLooks[i], demo::kBoxPrizeId + i);
    out.push_back(e);
  }
  return out;
}

// The detail of a quest command (its colour "=n" left off) under the
// quest's title.
std::string QuestDetail(const std::string& command) {
  struct Quest {
    const char* command;
    const char* title;
    const char* text;
  };
  constexpr Quest quests[] = {
      {"@quest_wolf", "打狼", "村外的狼越来越多了。\\到野外打死五只狼再回来。"},
      {"@quest_herb", "采药", "每天到野外采三株草药，交给村长。"},
      {"@kill_chicken", "杀鸡", "鸡在村子南边的田里。"},
  };
  const std::string bare = command.substr(0, command.find('='));
  for (const Quest& q : quests)
    if (bare == q.command) return std::string(q.title) + "：\\" + q.text;
  return "任务：\\请按提示去做。";
}

}  // namespace

void AddNpcGameRules(GateScript& s) {
  auto rule = [&](uint16_t ident, std::vector<ServerMessage> answers) -> GateRule& {
    return s.Prepend(When(Gate::Game, ident, std::move(answers)));
  };
  using namespace demo;

  // Quests: two growth quests and a daily one; the guide's three entries.
  rule(CS_QUERY_QUEST_LIST, {TextMsg(SC_QUEST_LIST_TEXT, "<杀鸡|村长的委托|去村外杀三只鸡/@quest_chicken>\\"
                                                         "<打狼/@quest_wolf=250>  <打狼/@quest_wolf>\\")});
  rule(CS_QUERY_QUEST_LIST, {TextMsg(SC_QUEST_LIST_TEXT, "<采药/@quest_herb>\\")}).recog = 2;
  rule(CS_QUERY_QUEST_LIST, {TextMsg(SC_GUIDE_TEXT, "<新手~指引/@guide_start>\\<升级/@guide_level>\\<装备/@guide_gear>")})
      .recog = 88;
  // (Each rule goes before the ones made earlier: the general answers come first.)
  rule(CS_QUERY_QUEST_DETAIL, {}).compute = [](const std::map<std::string, std::string>& vars) {
    return std::vector<ServerMessage>{TextMsg(SC_QUEST_DETAIL_TEXT, QuestDetail(vars.at("text")))};
  };
  rule(CS_QUERY_QUEST_DETAIL, {TextMsg(SC_QUEST_DETAIL_TEXT, "任务已放弃。")}).fields = {"@quest_drop"};
  rule(CS_QUERY_QUEST_DETAIL, {TextMsg(SC_QUEST_DETAIL_TEXT, "村长：村外的鸡吃光了庄稼。\\"
                                                             "杀死三只<鸡/@kill_chicken>后回来。\\<放弃任务/@quest_drop>")})
      .fields = {"@quest_chicken"};
  // The guide's entries for each class (the command ends with its digit),
  // shown in the guide's right pane.
  struct GuideDetail {
    const char* Command;
    const char* Text;
  };
  constexpr GuideDetail guides[] = {
      {"@guide_start", "欢迎来到村庄！\\村长就在广场上，\\和他说话可以领取任务。\\按F9打开包裹，F10打开状态。"},
      {"@guide_level", "打怪可以获得经验。\\村外的鸡和狼适合新手。\\完成任务也能获得经验。"},
      {"@guide_gear", "杂货商出售武器和衣服。\\双击包裹里的装备即可穿戴。"},
  };
  const char* classes[] = {"战士", "法师", "道士"};
  for (int c = 0; c < 3; ++c) {
    for (const GuideDetail& g : guides) {
      rule(CS_QUERY_QUEST_DETAIL, {TextMsg(SC_QUEST_DETAIL_TEXT, std::string(classes[c]) + "指引：\\" + g.Text)})
          .fields = {g.Command + std::to_string(c + 1)};
    }
  }

  // The treasure box: the box and its key from the chat; the key opens a
  // ring of nine prizes; a spin stops at the third; a take gives it.
  TGameItem chest = Item("宝箱", 48, 7, kBoxId);
  chest.Def.Variant = 5;
  TGameItem key = Item("宝箱钥匙", 3, 5, kBoxKeyId);
  key.Def.Shape = 5;
  rule(CS_CHAT, {RecordMsg(SC_ITEM_ADDED, chest), RecordMsg(SC_ITEM_ADDED, key)}).fields = {"@宝箱"};
  rule(CS_BOX_OPEN, {RecordListMsg(SC_BOX_ITEMS, Prizes(), 0)});
  rule(CS_BOX_SPIN, {HeaderMsg(SC_BOX_RESULT, kBoxPrizeId + 2, 1, 100)});
  rule(CS_BOX_TAKE, {HeaderMsg(SC_BOX_CLOSE)});
  rule(CS_BOX_TAKE, {RecordMsg(SC_ITEM_ADDED, Item("木剑", 5, 2, kBoxPrizeId + 2))}).recog = 1;

  // The drinking contest: hand 0 wins (the client picks a jar), hand 1 is a
  // draw (the player picks one and says who drinks), hand 2 loses.
  rule(CS_CHAT, {RawMsg(SC_DRINK_GAME_OPEN, "酒鬼", 0, 0, 1, 1),
                 TextMsg(SC_DRINK_NPC_SAY, "来，划拳喝酒！\\输了可要喝酒哦。<离开/@exit>", kDrinkerId, 1),
                 TextMsg(SC_DRINK_NPC_SAY, "请出拳。", kDrinkerId, 2)})
      .fields = {"@斗酒"};
  const uint16_t results[] = {1, 0, 2};
  for (uint16_t hand = 0; hand < 3; ++hand) {
    GateRule& r = rule(CS_DRINK_FIST, {HeaderMsg(SC_DRINK_ROUND, hand, 0, (hand + 1) % 3, results[hand]),
                                      TextMsg(SC_DRINK_NPC_SAY, "再来！", kDrinkerId, 2)});
    r.recog = kDrinkerId;
    r.param = hand;
  }
  rule(CS_DRINK_RESULT, {HeaderMsg(SC_DRINK_STATE, 0, 0, 20, 60)});            // the player drinks
  rule(CS_DRINK_RESULT, {HeaderMsg(SC_DRINK_STATE, 1, 0, 60, 20)}).param = 1;  // the NPC drinks
  rule(CS_DRINK, {HeaderMsg(SC_DRINK_GAME_CLOSE)}).recog = kDrinkerId;

  // The invitation: two wines from the chat, drunk by the NPC.
  rule(CS_CHAT, {RawMsg(SC_DRINK_GAME_OPEN, "酒鬼", 0, 0, 2, 2),
                 TextMsg(SC_DRINK_NPC_SAY, "年轻人，请我喝两坛好酒吧。", kDrinkerId, 1),
                 TextMsg(SC_DRINK_NPC_SAY, "把两坛酒放进格子，再按饮酒。", kDrinkerId, 2),
                 RecordMsg(SC_ITEM_ADDED, Item("烧酒", 60, 6, kWineId)),
                 RecordMsg(SC_ITEM_ADDED, Item("烧酒", 60, 6, kWineId + 1))})
      .fields = {"@请酒"};
  rule(CS_PLEASE_DRINK, {HeaderMsg(SC_EXCHANGE_CLEAR), TextMsg(SC_DRINK_NPC_SAY, "好酒！多谢了。", kDrinkerId, 1)});

  // The notes: the notebook, and its last page's request.
  rule(CS_CHAT, {HeaderMsg(SC_LIE_DRAGON, kDrinkerId, 0)}).fields = {"@潜龙"};
  rule(CS_NPC_DIALOG_SELECT, {TextMsg(SC_SYSTEM_MESSAGE, "潜龙之地尚未开放。", 0, 0xFF)}).fields = {"@goHero1"};
}

}  // namespace test_support
