#include "client/world/monster_host.h"

IMonsterScene* MonsterScene = nullptr;
std::string PlayerGuildName;
