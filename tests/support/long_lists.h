#pragma once

// The long inputs that the tests of long lists and the list growth benchmark
// give the product, each of `n` entries.

#include <cstddef>
#include <string>
#include <vector>

namespace test_support {

// An ini file of n sections "Section<i>", each with Key=<i> and Other=x.
std::string ManySectionsIni(std::size_t n);

// An ini file of n sections [Dup] (Key=<i>), each followed by an [Other];
// the last [Other] holds k=v.
std::string RepeatedSectionIni(std::size_t n);

// One read of n "#+GOOD!" packets and the start of one more, "#half".
std::string ManyPacketsRead(std::size_t n);

// A server list of n groups "Group<i>" of one server each.
std::vector<std::string> ManyGroupsServerList(std::size_t n);

// An update list of n entries for Data\a.txt from `url`, and an Update.lis
// of 8n digests whose last n are those of the entries.
struct LongUpdateList {
  std::string Lis;
  std::vector<std::string> Lines;
};
LongUpdateList MakeLongUpdateList(std::size_t n, const std::string& url);

// The item name list of n items "物品<i>" and a character's filter file that
// makes each of them rare.
struct ItemFilterLists {
  std::string NameList;
  std::string FilterFile;
};
ItemFilterLists MakeItemFilterLists(std::size_t n);

// A StdEffect.sdb of n columns before the named ones, one row that fills
// them all (the effect "Wide") and n rows of one value.
std::string WideEffectTable(std::size_t n);

// An effect list of n long names, alike but for their ends, that open no
// file (':' is no file-name character).
std::string AlikeEffectList(std::size_t n);

// An effect list of n short names, each its own library.
std::string ManyEffectNames(std::size_t n);

// A character's assistant settings of n keys of its own in the settings'
// section, none of them a key the client reads.
std::string ManyKeysAssistantIni(std::size_t n);

// A text table of a header and n lines of comma-separated numbers.
std::string CommaLinesTable(std::size_t n);

// A sound list of n rows, numbered in order.
std::string LongSoundList(std::size_t n);

}  // namespace test_support
