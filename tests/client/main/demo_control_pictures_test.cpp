// Every control of every window family, as the program makes and places
// them, has its picture in the demo world: nothing the client shows there is
// an empty frame, and every button has a face up and pressed.

#include <gtest/gtest.h>

#include <filesystem>
#include <functional>
#include <map>
#include <optional>
#include <set>
#include <sstream>
#include <string>

#include "client/engine/wzl_reader.h"
#include "client/main/client_program.h"
#include "client/state/library_lookups.h"
#include "client/state/library_table.h"
#include "client/state/skill_entry.h"
#include "client/windows/character/character_state.h"
#include "client/windows/frm_dlg.h"
#include "platform/fs/fs.h"
#include "tests/client/main/main_fixture.h"
#include "tests/support/demo_world.h"
#include "tests/support/demo_world_reading.h"
#include "tests/support/gate_script.h"

using namespace main_test;

namespace {

// The library's name, "" for a library the program does not name.
std::string LibraryName(const THGImages* library) {
  for (std::size_t i = 0; i < Libraries.size(); ++i)
    if (library && Libraries[i].get() == library) return kLibraryNames[i];
  return "";
}

// Buttons whose pressed look is not the next picture, by their own picture:
// 0 where they have no other look (drawn only while pressed, over the
// window's face, or never pressed: slots, icons, thumbs, displays), 2 where
// it is two on, -1 where it is the one before (the chat panel's scroll
// buttons).
const std::map<std::pair<std::string, int>, int> kPressedOffset = {
    {{"Prguse_16", 125}, 0},  {{"Prguse_16", 373}, 0},  {{"Prguse_16", 1210}, 0}, {{"Prguse2_16", 348}, 0},
    {{"Prguse2_16", 350}, 0}, {{"Prguse2_16", 352}, 0}, {{"Prguse2_16", 508}, 2}, {{"Prguse2_16", 581}, 0},
    {{"ui", 106}, 0},         {{"ui", 1461}, 0},        {{"ui", 2038}, 0},        {{"ui", 662}, -1},
    {{"ui", 664}, -1},        {{"ui", 666}, -1},
};

class DemoControlPictures : public MainWindowTest {
 protected:
  // The demo world built, and the program's main window made over it.
  void OpenDemoWorld() {
    std::string error;
    ASSERT_TRUE(test_support::BuildDemoWorld(game.path(), nullptr, &error)) << error;
    plat::fs::SetRoot(game.path());
    program.emplace(game.path());
    program->CreateMainWindow();
  }

  std::optional<TClientProgram> program;
};

TEST_F(DemoControlPictures, EveryPlacedPictureOfEveryFamilyIsInTheDemoWorld) {
  ASSERT_NO_FATAL_FAILURE(OpenDemoWorld());
  ASSERT_NE(FrmDlg, nullptr);
  FrmDlg->PlaceLoginWindows();
  FrmDlg->PlaceGameWindows();
  std::ostringstream missing, blank;
  std::set<std::pair<std::string, int>> seen, faced;
  int walked = 0, pictured = 0, buttons = 0;
  std::function<void(TDControl*)> walk = [&](TDControl* c) {
    ++walked;
    const std::string name = LibraryName(c->ImageLibrary);
    pictured += !name.empty();
    if (!name.empty() && c->ImageIndex >= 0 && seen.insert({name, c->ImageIndex}).second &&
        !test_support::DemoWorldHasPicture(game.path(), name, c->ImageIndex))
      missing << c->Name << " (" << name << " " << c->ImageIndex << ") ";
    // A button's up and pressed pictures both have a face.
    if (dynamic_cast<TDButton*>(c) && !dynamic_cast<TDWindow*>(c) && !name.empty() && c->ImageIndex >= 0) {
      ++buttons;
      const auto offset = kPressedOffset.find({name, c->ImageIndex});
      const int pressed = c->ImageIndex + (offset == kPressedOffset.end() ? 1 : offset->second);
      for (int index : {c->ImageIndex, pressed})
        if (faced.insert({name, index}).second && test_support::DemoWorldFacePixels(game.path(), name, index) <= 0)
          blank << c->Name << " (" << name << " " << index << ") ";
    }
    for (TDControl* child : c->DControls) walk(child);
  };
  walk(&FrmDlg->DBackground);
  EXPECT_GT(walked, 700) << "the families' controls";
  EXPECT_GT(pictured, 400) << "the controls with a picture";
  EXPECT_GT(buttons, 200) << "the buttons with a picture";
  EXPECT_EQ(missing.str(), "");
  EXPECT_EQ(blank.str(), "") << "buttons without a face up or pressed";
}

// Every skill the demo server gives has its icon where the client looks:
// the skill pages and the key dialog (with the pressed look next), the talent
// page and, for a trainable skill, the strengthen window.
TEST_F(DemoControlPictures, EverySkillTheDemoServerGivesHasItsIcon) {
  ASSERT_NO_FATAL_FAILURE(OpenDemoWorld());
  std::vector<TSkillEntry> skills = test_support::DemoPlayerSkills();
  skills.push_back(test_support::DemoPetSkill());
  for (const TSkillEntry& skill : test_support::DemoHeroSkills()) skills.push_back(skill);
  ASSERT_GE(skills.size(), 7u) << "three skills, two talents, the pet and the hero's skill";
  auto has = [&](const std::string& library, int index) {
    return test_support::DemoWorldHasPicture(game.path(), library, index);
  };
  for (const TSkillEntry& skill : skills) {
    SCOPED_TRACE(skill.MagicName.Str());
    if (IsInnerForceSkill(skill)) {
      EXPECT_TRUE(has("MagIcon-16", TalentIconOf(skill)));
      continue;
    }
    int32_t index = -1;
    const std::string library = LibraryName(GetMagicIcon(skill.Effect, skill.Level, skill.MagicId, false, index));
    ASSERT_FALSE(library.empty());
    EXPECT_TRUE(has(library, index)) << library << " " << index;
    if (index < 1340) {
      EXPECT_TRUE(has(library, index + 1)) << "pressed: " << library << " " << index + 1;
    }
    if (IsTrainableMagic(skill.MagicId)) {
      EXPECT_TRUE(has("MagIcon-16", StrengthenIconOf(InnerForceCode(skill)))) << "strengthen window";
    }
  }
}

}  // namespace
