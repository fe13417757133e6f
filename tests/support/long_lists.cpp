/*
 * Builds test inputs whose length grows with n, appending generated rows to a string or a list.
 * The functions share no state and use nothing random, so the same arguments give the same bytes
 * on each run.
 */
#include "tests/support/long_lists.h"

#include <cstdio>

namespace test_support {

std::string ManySectionsIni(std::size_t n) {
  std::string text;
  for (std::size_t i = 0; i < n; ++i) {
    text += "[Section" + std::to_string(i) + "]\r\nKey=" + std::to_string(i) + "\r\nOther=x\r\n";
  }
  return text;
}

std::string RepeatedSectionIni(std::size_t n) {
  std::string text;
  for (std::size_t i = 0; i < n; ++i) text += "[Dup]\r\nKey=" + std::to_string(i) + "\r\n[Other]\r\n";
  // The last [Other] is still open, so this key falls into it; with n = 0 it stands in no section.
  return text + "k=v\r\n";
}

std::string ManyPacketsRead(std::size_t n) {
  std::string read;
  for (std::size_t i = 0; i < n; ++i) read += "#+GOOD!";
  return read + "#half";
}

std::vector<std::string> ManyGroupsServerList(std::size_t n) {
  std::vector<std::string> lines;
  for (std::size_t i = 0; i < n; ++i) {
    lines.push_back("Group" + std::to_string(i) + "|Server" + std::to_string(i) + "|127.0.0.1|7000");
  }
  return lines;
}

LongUpdateList MakeLongUpdateList(std::size_t n, const std::string& url) {
  LongUpdateList list;
  // Digests run from 0 to 8n - 1 and only those from 7n on get a line: with n = 2, Lis holds 16
  // and Lines has numbers 14 and 15.
  for (std::size_t i = 0; i < 8 * n; ++i) {
    char md5[33];
    // 32 hex digits and the end mark fill the 33 bytes; i = 10 gives 31 zeros and "a".
    std::snprintf(md5, sizeof md5, "%032zx", i);
    list.Lis += std::string(md5) + "\r\n";
    if (i >= 7 * n) list.Lines.push_back("1|Data|a.txt|" + std::string(md5) + "|" + url);
  }
  return list;
}

ItemFilterLists MakeItemFilterLists(std::size_t n) {
  ItemFilterLists lists;
  for (std::size_t i = 0; i < n; ++i) {
    // Both texts must spell the name alike for a filter row to match its item; fields are parted
    // by spaces here and by tabs in the filter file.
    lists.NameList += "物品" + std::to_string(i) + " 0 0 0 0 杂物\r\n";
    lists.FilterFile += "物品" + std::to_string(i) + "\t1\t0\t0\t0\r\n";
  }
  return lists;
}

std::string WideEffectTable(std::size_t n) {
  std::string header, wide;
  for (std::size_t i = 0; i < n; ++i) {
    header += "c" + std::to_string(i) + ",";
    wide += "0,";
  }
  // The named columns start at index n: with n = 2 the header begins "c0,c1,Idx".
  std::string text = header + "Idx,EffectName,EffectLook,EffectCount,EffectTime,EffectType,EffectX,EffectY,\r\n";
  text += wide + "0,Wide,1,1,1,1,1,1,\r\n";
  for (std::size_t i = 0; i < n; ++i) text += "1,\r\n";
  return text;
}

std::string AlikeEffectList(std::size_t n) {
  // The names share their first 203 characters. Numbers from 100000 keep them equally long up to n
  // = 900000.
  const std::string alike = "Fx:" + std::string(200, 'e');
  std::string text;
  for (std::size_t i = 0; i < n; ++i) text += alike + std::to_string(100000 + i) + "\r\n";
  return text;
}

std::string ManyEffectNames(std::size_t n) {
  std::string text;
  for (std::size_t i = 0; i < n; ++i) text += "Fx" + std::to_string(i) + "\r\n";
  return text;
}

std::string ManyKeysAssistantIni(std::size_t n) {
  std::string text = "[Assistant]\r\n";
  for (std::size_t i = 0; i < n; ++i) text += "K" + std::to_string(i) + "=1\r\n";
  return text;
}

std::string CommaLinesTable(std::size_t n) {
  std::string text = "Idx,Level,Color\r\n";
  for (std::size_t i = 0; i < n; ++i) text += std::to_string(i) + ",2,3\r\n";
  return text;
}

std::string LongSoundList(std::size_t n) {
  std::string text = "; sounds\r\n";
  for (std::size_t i = 1; i <= n; ++i) text += std::to_string(i) + " wav\\s" + std::to_string(i) + ".wav\r\n";
  return text;
}

}  // namespace test_support
