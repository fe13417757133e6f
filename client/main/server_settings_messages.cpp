/*
 * Applies the server's interface settings: it decodes a message body, stores what must last, and
 * shows, hides or moves widgets through the host's Forms. The configuration message does most of
 * the work and ends by loading the assistant settings. The other two handlers set the pet button
 * and four widget hints.
 */
#include "client/main/server_settings_messages.h"

#include <string>

#include "client/main/dispatch_host.h"
#include "client/main/message_records.h"
#include "client/state/client_globals.h"
#include "client/state/data_loaders.h"
#include "client/state/server_config.h"
#include "client/world/actor_host.h"
#include "shared/game_settings.h"
#include "shared/string_helpers.h"

namespace {
namespace server_settings_messages {

// Counts from 1, so n = 3 gives DActivities1 + 2. The enumerators DActivities1 to DActivities9
// must stay consecutive.
TServerWidget ActivityButton(int n) {
  return static_cast<TServerWidget>(static_cast<int>(TServerWidget::DActivities1) + n - 1);
}

// The assistant settings, once per character: loaded, the item filter read
// for all categories, applied; a group-allowing setting is told to the server.
void LoadAssistantOnce(IDispatchHost& host) {
  // The configuration message can come again; this test keeps a later one from reloading the
  // settings and repeating the group permission.
  if (host.Forms().AssistantSettingsLoaded()) return;
  host.Forms().LoadAssistantSettings();
  LoadFilterItemNames("(全部分类)", [&host] { host.Forms().LoadItemFilter(); });
  host.Forms().ApplyAssistantSettings();
  if (host.Forms().AssistantAllowsGroup()) {
    host.Forms().SetAllowGroup();
    host.SendGroupPermission(1);
  }
}

}  // namespace server_settings_messages
}  // namespace

// The three header options are stored before the body is decoded, so they take effect even when
// the body is refused.
void ClientGetServerConfig(IDispatchHost& host, const TServerMessage& msg) {
  const uint8_t sceneOption = static_cast<uint8_t>(msg.Header.Param & 0xFF);
  // Only the low byte counts, and it is capped at 8: a Param of 0x010C gives 12, stored as 8.
  SceneDrawOption = sceneOption > 8 ? 8 : sceneOption;
  AutoPlayOption1 = static_cast<uint8_t>(msg.Header.Tag & 0xFF);
  AutoPlayOption2 = static_cast<uint8_t>(msg.Header.Series & 0xFF);

  TServerConfig received{};
  // A body that fails to decode leaves the stored configuration and all widgets as they were.
  if (!DecodeWholeRecordTwice(msg.Body, received, "ClientGetServerConfig")) return;
  StoreServerConfig(received);
  const TServerConfig& cfg = ServerConfig;
  // Zero means no change: the present tick interval stays.
  if (cfg.ActorSpeed != 0) SetActorTickInterval(cfg.ActorSpeed);
  ServerAuraOption = cfg.HumanDrawOption != 0;

  host.Forms().SetWidgetVisible(TServerWidget::DBooth, cfg.ShowBooth != 0);

  host.Forms().SetWidgetVisible(TServerWidget::CallHero1, cfg.ShowCallHero1 != 0);
  if (cfg.ShowCallHero1 != 0) {
    // DBRWU sits 248 pixels in from the right edge, at 776 on a screen 1024 wide. When CallHero1
    // is hidden, DBRWU takes its place instead, 3 pixels higher.
    host.Forms().MoveWidget(TServerWidget::DBRWU, host.GameScreenWidth() - 248, 48);
  } else {
    host.Forms().MoveWidget(TServerWidget::DBRWU, host.Forms().WidgetLeft(TServerWidget::CallHero1),
                    host.Forms().WidgetTop(TServerWidget::CallHero1) - 3);
  }

  host.Forms().SetWidgetVisible(TServerWidget::DBguaji, cfg.ShowGuaji != 0);

  // With a nonzero tag the activity buttons keep their present visibility. ShowActivities counts
  // from 0, so button n reads entry n - 1.
  if (host.Forms().WidgetTag(TServerWidget::DActivities0) == 0) {
    for (int n = 1; n <= 9; ++n) host.Forms().SetWidgetVisible(server_settings_messages::ActivityButton(n), cfg.ShowActivities[n - 1] != 0);
    host.Forms().SetWidgetVisible(TServerWidget::DActivities10, cfg.ShowActivity10 != 0);
  }

  host.Forms().SetWidgetVisible(TServerWidget::DButtonSell, false);
  host.Forms().SetWidgetVisible(TServerWidget::DButtonSellItem, false);
  if (cfg.ShowAuction != 0) {
    host.Forms().SetWidgetVisible(TServerWidget::DButtonSell, true);
    host.Forms().SetWidgetVisible(TServerWidget::DButtonSellItem, true);
  }

  // Comes after the visibility changes above, so the layout can take them into account.
  host.Forms().RelayoutActivityBar();
  server_settings_messages::LoadAssistantOnce(host);
}

void ClientGetPetButton(IDispatchHost& host, const TServerMessage& msg) {
  uint8_t shown = 0;
  if (!DecodeWholeRecordTwice(msg.Body, shown, "ClientGetPetButton")) return;
  host.Forms().SetWidgetVisible(TServerWidget::DBCallPanda, shown != 0);
  // Hiding the button also closes its two windows; showing it does not open them.
  if (shown == 0) {
    host.Forms().SetWidgetVisible(TServerWidget::DWPandaWin1, false);
    host.Forms().SetWidgetVisible(TServerWidget::DWPandaWin, false);
  }
}

void ClientGetTextList(IDispatchHost& host, const TServerMessage& msg) {
  std::string rest = DecodeString(msg.Body);
  for (int i = 0; i < 4; ++i) {
    std::string text;
    rest = SplitToken(rest, text, "-\t");
    // An empty piece keeps that widget's old hint, but still uses up its position. The four
    // widgets from DBrwu1 on must be consecutive enumerators.
    if (!text.empty()) {
      host.Forms().SetWidgetHint(static_cast<TServerWidget>(static_cast<int>(TServerWidget::DBrwu1) + i), text);
    }
  }
}

namespace {
namespace server_settings_messages {

// The pet button is bound in both tables, so it can be served before and after the player's actor
// exists.
constexpr THandlerBinding kBindings[] = {
    {SC_SERVER_CONFIG, TDispatchPhase::Game, ClientGetServerConfig},
    {SC_PET_BUTTON, TDispatchPhase::Login, ClientGetPetButton},
    {SC_PET_BUTTON, TDispatchPhase::Game, ClientGetPetButton},
    {SC_TEXT_LIST, TDispatchPhase::Game, ClientGetTextList},
};

}  // namespace server_settings_messages
}  // namespace

std::span<const THandlerBinding> ServerSettingsBindings() { return server_settings_messages::kBindings; }
