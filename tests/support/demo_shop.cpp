#include "tests/support/demo_shop.h"

#include "tests/support/demo_item.h"
#include "tests/support/demo_world_character.h"
#include "tests/support/demo_world_merchant.h"
#include "tests/support/gate_script.h"

namespace test_support {
namespace {

using namespace demo_gear;

// One goods: the item's kind, look, shape and stats (armour, magic armour,
// attack: low word and high word; a potion's HP in `ac` and MP in `mac`),
// its durability in thousandths (1 for a single potion or scroll), the
// price in yuanbao and what it does.
struct Row {
  int tab, page;
  const char* name;
  uint8_t kind;
  uint16_t look, shape;
  uint32_t ac, mac, dc;
  uint16_t dura;
  int32_t yuanbao;
  const char* does;
};

constexpr uint32_t Range(uint16_t low, uint16_t high) { return low | static_cast<uint32_t>(high) << 16; }

constexpr Row kRows[] = {
    // 首饰: jewellery, worn.
    {0, 0, "金项链", 19, kNecklace, 0, 0, 0, Range(1, 3), 5000, 30, "项链，攻击1-3。|双击戴上。"},
    {0, 0, "银手镯", 24, kBracelet, 0, 0, 0, Range(0, 2), 5000, 20, "手镯，攻击0-2。|双击戴上。"},
    {0, 0, "金戒指", 22, kRing, 0, 0, 0, Range(0, 3), 5000, 25, "戒指，攻击0-3。|双击戴上。"},
    {0, 0, "青铜头盔", 15, kHelmet, 0, Range(1, 2), 0, 0, 5000, 15, "头盔，防御1-2。|双击戴上。"},
    {0, 0, "斗笠", 16, kHat, 0, Range(0, 1), 0, 0, 5000, 10, "斗笠，防御0-1。|双击戴上。"},
    {0, 0, "皮腰带", 54, kBelt, 0, Range(0, 1), 0, 0, 5000, 12, "腰带，防御0-1。|双击系上。"},
    {0, 0, "布靴", 52, kBoots, 0, Range(0, 1), 0, 0, 5000, 12, "靴子，防御0-1。|双击穿上。"},
    {0, 0, "宝珠", 53, kCharm, 0, 0, Range(0, 1), 0, 5000, 40, "宝珠，幸运+1。|双击戴上。"},
    {0, 1, "银项链", 19, kNecklace, 0, 0, 0, Range(0, 1), 3000, 15, "项链，攻击0-1。|双击戴上。"},
    // 补给: potions drunk, a scroll read, a candle carried.
    {1, 0, "强效金创药", 0, 1, 0, 100, 0, 0, 1, 2, "恢复体力100点。|双击饮用。"},
    {1, 0, "魔法药", 0, kMagicPotionLook, 0, 0, 60, 0, 1, 2, "恢复魔法60点。|双击饮用。"},
    {1, 0, "太阳水", 0, kSunWaterLook, 1, 60, 30, 0, 1, 5, "恢复体力60点、魔法30点。|双击饮用。"},
    {1, 0, "回城卷", 3, kReturnScrollLook, 0, 0, 0, 0, 1, 3, "回城用的卷轴。|双击阅读，读过就没了。"},
    {1, 1, "金创药", 0, 1, 0, 30, 0, 0, 1, 1, "恢复体力30点。|双击饮用。"},
    // 强化: the oil and the gem.
    {2, 0, "祝福油", 3, kOilLook, 0, 0, 0, 0, 1, 15, "抹在武器上的油。|双击使用，用过就没了。"},
    {2, 0, "合击石", 45, 32, 1, 0, 0, 0, 1, 30, "镶进装备的孔里。|放进镶嵌窗口。"},
    {2, 1, "青钢剑", 5, kSteelSwordLook, 0, 0, 0, Range(3, 8), 8000, 88, "带三个孔的剑，攻击3-8。|双击装备。"},
    // 好友: presents.
    {3, 0, "布衣", 10, 3, 0, Range(2, 3), 0, 0, 5000, 8, "布做的衣服，防御2-3。|双击穿上。"},
    {3, 0, "木剑", 5, 2, 0, 0, 0, Range(2, 5), 4000, 10, "木头的剑，攻击2-5。|双击装备。"},
    {3, 1, "铁手镯", 24, kBracelet, 0, 0, 0, Range(0, 1), 3000, 10, "手镯，攻击0-1。|双击戴上。"},
    // 限量: gear in short supply.
    {4, 0, "宝刀", 5, kBladeLook, 0, 0, 0, Range(5, 12), 8000, 120, "锋利的宝刀，攻击5-12。|双击装备。"},
    {4, 0, "战甲", 10, kRobe, 0, Range(3, 6), Range(1, 2), 0, 8000, 100, "战士的铠甲，防御3-6。|双击穿上。"},
    {4, 1, "马牌", 30, kHorseCard, demo::kHorse, 0, 0, 0, 5000, 150, "戴上后右键打开坐骑窗口。|双击戴上。"},
};

constexpr const char* kSpecials[] = {"祝福油", "太阳水", "宝刀"};

DemoShopGoods Goods(const Row& r) {
  DemoShopGoods g;
  g.item = DemoItem(r.name, r.kind, r.look, 0, r.dura, r.dura);
  g.item.Def.Shape = r.shape;
  g.item.Def.Ac = r.ac;
  g.item.Def.Mac = r.mac;
  g.item.Def.Dc = r.dc;
  if (r.kind == 0 && r.mac > 0 && r.ac == 0) g.item.Def.Refine = 1;  // a magic potion
  if (r.kind == 5 && r.look == kSteelSwordLook) g.item.Def.Sockets = 3;
  g.price = r.yuanbao * 100;
  g.description = std::string(r.name) + "|" + r.does;
  return g;
}

}  // namespace

std::vector<DemoShopGoods> DemoShopPage(int tab, int page) {
  std::vector<DemoShopGoods> out;
  for (const Row& r : kRows)
    if (r.tab == tab && r.page == page) out.push_back(Goods(r));
  return out;
}

std::vector<DemoShopGoods> DemoShopSpecials() {
  std::vector<DemoShopGoods> out;
  for (const char* name : kSpecials) out.push_back(*FindDemoShopGoods(name));
  return out;
}

std::optional<DemoShopGoods> FindDemoShopGoods(const std::string& name) {
  for (const Row& r : kRows)
    if (name == r.name) return Goods(r);
  return std::nullopt;
}

}  // namespace test_support
