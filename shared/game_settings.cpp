/*
 * Holds the tick interval, where a speed byte of 30 gives 61, and two name tables.
 */
#include "shared/game_settings.h"

int32_t ActorTickInterval = 91;

void SetActorTickInterval(uint8_t n) { ActorTickInterval = n <= 91 ? 91 - n : 0; }

const std::array<std::string_view, 7> ShopCategoryNames = {
    "(全部分类)", "武器类", "服装类", "服饰类", "首饰类", "其他类", "药品类",
};

const std::array<std::string_view, 7> ReturnItemNames = {
    "回城卷", "行会回城卷", "北关传送石", "南城传送石", "随机传送石", "随机传送卷", "地牢逃脱卷",
};
