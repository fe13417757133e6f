// Pictures, positions and sizes of the dialog form's windows for the game
// surface size W x H. Rows name their widget; a widget the form does not
// have (yet) is skipped.

#include <string_view>

#include "client/state/library_table.h"
#include "client/state/screen_globals.h"
#include "client/widgets/d_win_manager.h"
#include "client/windows/frm_dlg.h"
#include "client/windows/placement.h"

namespace {

using P = TPlaceCoord;
// Goes in a row's Library column. PlaceRows calls SetImage only for a library number of 0 or more,
// so -1 leaves the widget with the picture it already has, and the picture index beside it
// (written as 0 in these rows) is never read. DEdId is such a row: it gets a place and a size but
// no picture.
constexpr int kNone = -1;
// The library names from here to MagIcon are subscripts into the Libraries table, kept as plain
// int so that they can share a column with kNone. PlaceRows does not check them against the size
// of the table, so a new one must name an entry that exists there.
constexpr int ui = LibraryId::ui;
// Used by the login rows only. No row of the game table takes a picture from this library.
constexpr int ChrSel = LibraryId::ChrSel_16;
// A picture index means nothing without its library. DBotTrade uses 132 of this one and DKsConF1
// uses 132 of Prg3, and the two are unrelated pictures, so change Library and Index together when
// a row gets another picture.
constexpr int Prg = LibraryId::Prguse_16;
// Picture 279 of this library is shared by rows of several windows, such as DMenuClose,
// DSellDlgClose and DStrengClose, so replacing that picture changes all of those widgets at once.
constexpr int Prg2 = LibraryId::Prguse2_16;
constexpr int Prg3 = LibraryId::Prguse3_16;
// Used by the three rows DWBooth, DWBoothS and DBoothPrice.
constexpr int LPrg = LibraryId::L_Prguse;
// Used by the single row Clewattribute.
constexpr int MagIcon = LibraryId::MagIcon_16;
// PlaceRows tests each coordinate for this value and leaves the field alone when it finds it. It
// is not the same as P::Abs(0), which moves the widget to 0. In a size column it keeps whatever
// size the widget has after its picture was set, because the picture is set first.
constexpr TPlaceCoord K{};  // unchanged (or the picture's size)

// clang-format off
constexpr TPlacementRow kLoginRows[] = {
    {"DLogIn", "DBackground", kNone, 0, P::Abs(0), P::Abs(0), K, K},
    {"DLoginNew", "DLogIn", ChrSel, 418, P::HalfW(-379), P::HalfH(150), P::Abs(140), P::Abs(39)},
    {"DLoginOk", "DLogIn", ChrSel, 403, P::HalfW(-83), P::HalfH(56), P::Abs(180), P::Abs(43)},
    {"DLoginChgPw", "DLogIn", ChrSel, 421, P::HalfW(-379), P::HalfH(199), P::Abs(140), P::Abs(39)},
    {"DLoginClose", "DLogIn", ChrSel, 415, P::HalfW(250), P::HalfH(200), P::Abs(140), P::Abs(39)},
    {"DEdId", "DLogIn", kNone, 0, P::HalfW(-67), P::HalfH(-74), P::Abs(163), P::Abs(20)},
    {"DEdPasswd", "DLogIn", kNone, 0, P::HalfW(-67), P::HalfH(0), P::Abs(163), P::Abs(20)},
    {"DSelServerDlg", "DBackground", ui, 86, P::CentreW(328), P::CentreH(415), K, K},
    {"DSSrvClose", "DSelServerDlg", ChrSel, 415, P::Abs(414), P::Abs(408), P::Abs(140), P::Abs(39)},
    {"DSServer1", "DSelServerDlg", ChrSel, 394, P::Abs(72), P::Abs(100), P::Abs(180), P::Abs(43)},
    {"DSServer2", "DSelServerDlg", ChrSel, 394, P::Abs(72), P::Abs(145), P::Abs(180), P::Abs(43)},
    {"DSServer3", "DSelServerDlg", ChrSel, 394, P::Abs(72), P::Abs(190), P::Abs(180), P::Abs(43)},
    {"DSServer4", "DSelServerDlg", ChrSel, 394, P::Abs(72), P::Abs(235), P::Abs(180), P::Abs(43)},
    {"DSServer5", "DSelServerDlg", ChrSel, 394, P::Abs(72), P::Abs(280), P::Abs(180), P::Abs(43)},
    {"DSServer6", "DSelServerDlg", ChrSel, 394, P::Abs(72), P::Abs(325), P::Abs(180), P::Abs(43)},
    {"DNewAccount", "DBackground", ChrSel, 383, P::CentreW(624), P::CentreH(446), K, K},
    {"DNewAccountOk", "DNewAccount", ChrSel, 485, P::Abs(180), P::Abs(398), P::Abs(84), P::Abs(34)},
    {"DNewAccountCancel", "DNewAccount", ChrSel, 409, P::Abs(350), P::Abs(398), P::Abs(84), P::Abs(34)},
    {"DChgPw", "DBackground", ChrSel, 387, P::CentreW(440), P::CentreH(287), K, K},
    {"DChgpwOk", "DChgPw", ChrSel, 485, P::Abs(100), P::Abs(240), P::Abs(84), P::Abs(34)},
    {"DChgpwCancel", "DChgPw", ChrSel, 409, P::Abs(270), P::Abs(240), P::Abs(84), P::Abs(34)},
    {"DNewAccountClose", "DChgPw", ChrSel, 415, P::Abs(470), P::Abs(344), P::Abs(140), P::Abs(39)},
    {"DSelectChr", "DBackground", kNone, 0, P::Abs(0), P::Abs(0), P::FullW(), P::FullH()},
    {"DscStart", "DSelectChr", ui, 74, P::CentreW(800, 330), P::CentreH(600, 480), P::Abs(136), P::Abs(37)},
    {"DSelectChrPrev", "DSelectChr", ui, 117, P::LeftOf(-2), P::TopOf(-28), K, K, -1, "DscStart"},
    {"DSelectChrNext", "DSelectChr", ui, 119, P::LeftOf(114), P::TopOf(-28), K, K, -1, "DscStart"},
    {"DscNewChr", "DSelectChr", ui, 83, P::CentreW(800, 120), P::CentreH(600, 540), P::Abs(136), P::Abs(37)},
    {"DscEraseChr", "DSelectChr", ui, 77, P::CentreW(800, 260), P::CentreH(600, 540), P::Abs(136), P::Abs(37)},
    {"DscCredits", "DSelectChr", ui, 80, P::CentreW(800, 400), P::CentreH(600, 540), P::Abs(136), P::Abs(37)},
    {"DscExit", "DSelectChr", ui, 71, P::CentreW(800, 540), P::CentreH(600, 540), P::Abs(136), P::Abs(37)},
    {"dwRecoverChr", "DBackground", ChrSel, 437, P::CentreW(316), P::CentreH(416), P::Abs(316), P::Abs(416)},
    {"btnRecvChrClose", "dwRecoverChr", Prg2, 279, P::Abs(308), P::Abs(0), K, K},
    {"btnRecover", "dwRecoverChr", ChrSel, 473, P::Abs(120), P::Abs(360), P::Abs(84), P::Abs(34)},
    {"dgrdRecoverName", "dwRecoverChr", kNone, 0, P::Abs(24), P::Abs(92), P::Abs(216), P::Abs(224)},
    {"DCreateChr", "DSelectChr", kNone, 0, P::CentreW(584), P::CentreH(416), K, K},
    {"DccReserved", "DCreateChr", ChrSel, 455, K, K, P::Abs(40), P::Abs(38)},
    {"DccWarrior", "DCreateChr", ChrSel, 440, K, K, P::Abs(40), P::Abs(38)},
    {"DccWizzard", "DCreateChr", ChrSel, 443, K, K, P::Abs(40), P::Abs(38)},
    {"DccMonk", "DCreateChr", ChrSel, 446, K, K, P::Abs(40), P::Abs(38)},
    {"DccAssa", "DCreateChr", ChrSel, 710, K, K, P::Abs(40), P::Abs(38)},
    {"DccMale", "DCreateChr", ChrSel, 449, P::Abs(377), P::Abs(232), P::Abs(40), P::Abs(38)},
    {"DccFemale", "DCreateChr", ChrSel, 452, P::Abs(428), P::Abs(232), P::Abs(40), P::Abs(38)},
    {"DccOk", "DCreateChr", ChrSel, 485, P::Abs(340), P::Abs(330), P::Abs(84), P::Abs(34)},
    {"DccClose", "DCreateChr", ChrSel, 409, P::Abs(435), P::Abs(330), P::Abs(84), P::Abs(34)},
    {"DMsgDlgOk", "DMsgDlg", Prg, 41, K, P::Abs(126), P::Abs(80), P::Abs(34)},
    {"DMsgDlgYes", "DMsgDlg", Prg, 41, K, P::Abs(126), P::Abs(80), P::Abs(34)},
    {"DMsgDlgCancel", "DMsgDlg", Prg, 43, K, P::Abs(126), P::Abs(80), P::Abs(34)},
    {"DMsgDlgNo", "DMsgDlg", Prg, 43, K, P::Abs(126), P::Abs(80), P::Abs(34)},
    {"DMsgDlgUp", "DMsgDlg", Prg, 22, K, P::Abs(73), K, K},
    {"DMsgDlgNext", "DMsgDlg", Prg, 21, K, P::Abs(85), K, K},
    {"DMsgDlgEdit", "DMsgDlg", kNone, 0, K, P::Abs(74), P::Abs(20), P::Abs(20)},
    {"DMsgBuy", "DMsgDlg", kNone, 0, P::Abs(60), P::Abs(130), P::Abs(91), P::Abs(17)},
    {"DWCheckNum", "DBackground", Prg3, 43, P::CentreW(800, 300), P::CentreH(600, 200), P::Abs(220), P::Abs(142)},
    {"DCheckNumClose", "DWCheckNum", Prg2, 279, P::Abs(205), P::Abs(0), K, K},
    {"DCheckNumOK", "DWCheckNum", Prg2, 146, P::Abs(36), P::Abs(113), K, K},
    {"DCheckNumChange", "DWCheckNum", Prg2, 146, P::Abs(122), P::Abs(113), K, K},
    {"DEditCheckNum", "DWCheckNum", kNone, 0, P::Abs(95), P::Abs(8), P::Abs(90), P::Abs(19)},
    {"DLOGO", "DBackground", kNone, 0, P::Abs(0), P::Abs(0), P::FullW(), P::FullH()},
};

// Rows run from top to bottom, and two things depend on that. A row with a reference at its end
// must come after the row of that reference: DAnimalWin and DJewelryWin read the position just
// given to DStateWin, and would get its previous one if they stood above it. If a name appears
// twice, the later row wins. A child may stand above its parent, as DBottomUp does above
// DBottomStrs, since no coordinate is worked out from the parent. The 0 or 1 after the height is
// the Floating flag of a window.
constexpr TPlacementRow kGameRows[] = {
    {"DStateWin", "DBackground", ui, 2440, P::EdgeW(-300), P::Abs(0), P::Abs(298), P::Abs(376), 1},
    {"DItemBag", "DBackground", ui, 140, P::Abs(0), P::Abs(70), P::Abs(360), P::Abs(251), 1},
    {"DAnimalWin", "DBackground", ui, 2521, P::LeftOf(-260), P::TopOf(55), P::Abs(262), P::Abs(282), 1, "DStateWin"},
    {"DJewelryWin", "DBackground", ui, 2496, P::LeftOf(-210), P::TopOf(160), P::Abs(211), P::Abs(184), 1, "DStateWin"},
    {"DStateWindragon", "DBackground", kNone, 0, P::Abs(46), P::Abs(100), P::Abs(700), P::Abs(305), 1},
    {"DUserState1", "DBackground", ui, 2440, P::HalfW(-74), P::Abs(0), P::Abs(298), P::Abs(376), 1},
    {"DAnimalWinck", "DBackground", ui, 2521, P::LeftOf(-260), P::TopOf(55), P::Abs(262), P::Abs(282), 1, "DUserState1"},
    {"DJewelryWinck", "DBackground", ui, 2496, P::LeftOf(-210), P::TopOf(160), P::Abs(211), P::Abs(184), 1, "DUserState1"},
    {"DStateHero", "DBackground", ui, 2444, P::EdgeW(-333), P::Abs(0), P::Abs(298), P::Abs(376), 1},
    {"DHeroItemBag", "DBackground", ui, 142, P::Abs(0), P::Abs(20), K, K, 1},
    {"DAnimalWinyx", "DBackground", ui, 2521, P::LeftOf(-260), P::TopOf(55), P::Abs(262), P::Abs(282), 1, "DStateHero"},
    {"DJewelryWinyx", "DBackground", ui, 2496, P::LeftOf(-210), P::TopOf(160), P::Abs(211), P::Abs(184), 1, "DStateHero"},
    {"DHeroWindrago", "DBackground", kNone, 0, P::Abs(46), P::Abs(100), P::Abs(700), P::Abs(305), 1},
    {"DHeroIcon", "DBackground", Prg3, 385, P::Abs(0), P::Abs(0), P::Abs(176), P::Abs(82), 0},
    {"DHeroIconOk", "DBackground", Prg3, 389, P::Abs(0), P::Abs(0), P::Abs(82), P::Abs(82), 0},
    {"DKeySelDlg", "DBackground", Prg3, 126, P::Abs(212), P::Abs(210), P::Abs(372), P::Abs(179), 1},
    {"DSellDlg", "DBackground", Prg, 392, P::Abs(328), P::Abs(163), K, K, 0},
    {"DMenuDlg", "DBackground", Prg, 385, P::Abs(138), P::Abs(163), P::Abs(308), P::Abs(199), 0},
    {"DGroupDlg", "DBackground", Prg, 120, P::HalfW(-138), P::HalfH(-121), P::Abs(264), P::Abs(241), 1},
    {"DLevelOrder", "DBackground", Prg2, 160, P::HalfW(-164), P::HalfH(-280), P::Abs(344), P::Abs(419), 0},
    {"DFriendDlg", "DBackground", Prg3, 475, P::Abs(160), P::Abs(120), P::Abs(208), P::Abs(284), 1},
    {"DDealDlg", "DBackground", Prg, 389, P::Abs(564), P::Abs(0), P::Abs(228), P::Abs(176), 1},
    {"DDealRemoteDlg", "DBackground", Prg, 390, P::Abs(344), P::Abs(0), P::Abs(228), P::Abs(176), 1},
    {"DGuildDlg", "DBackground", Prg, 180, P::Abs(0), P::Abs(0), P::Abs(628), P::Abs(453), 1},
    {"DGuildEditNotice", "DBackground", Prg, 204, K, K, P::Abs(608), P::Abs(327), 0},
    {"DBrwuwj", "DBackground", Prg, 270, P::EdgeW(-335), P::Abs(2), P::Abs(332), P::Abs(390), 1},
    {"DTaskWJ", "DBackground", ui, 1260, P::Abs(5), P::Abs(5), P::Abs(376), P::Abs(305), 1},
    {"DShop", "DBackground", Prg3, 298, P::Abs(0), P::Abs(0), P::Abs(628), P::Abs(404), 0},
    {"DBoxs", "DBackground", Prg3, 520, P::Abs(215), P::Abs(164), P::Abs(304), P::Abs(260), 0},
    {"DWBooth", "DBackground", LPrg, 5, P::Abs(515), P::Abs(18), P::Abs(280), P::Abs(313), 1},
    {"DWBoothS", "DBackground", LPrg, 5, P::Abs(252), P::Abs(18), P::Abs(280), P::Abs(313), 1},
    {"DBoothPrice", "DWBooth", LPrg, 6, P::Abs(32), P::Abs(108), P::Abs(216), P::Abs(130)},
    {"DWSellOff", "DBackground", Prg3, 209, P::EdgeW(-210), P::Abs(0), P::Abs(208), P::Abs(200), 1},
    {"DWSellOffList", "DBackground", Prg3, 277, P::Abs(138), P::Abs(163), P::Abs(304), P::Abs(215), 0},
    {"DStrengthen", "DBackground", Prg, 730, P::Abs(300), P::Abs(100), P::Abs(256), P::Abs(253), 1},
    {"DHorse", "DBackground", Prg3, 492, P::Abs(480), P::Abs(70), K, K, 1},
    {"DSighIcon", "DBackground", Prg, 1150, P::EdgeW(-228), P::EdgeH(-225), P::Abs(28), P::Abs(27), 0},
    {"Clewattribute", "DBackground", MagIcon, 558, K, K, P::Abs(30), P::Abs(30), 0},
    {"DHEATVOLUMEDISPLAY", "DBackground", Prg, 1210, K, K, P::Abs(30), P::Abs(30), 0},
    {"DBottom", "DBackground", kNone, 0, P::Abs(0), P::EdgeH(-251), P::FullW(), P::Abs(251), 0},
    {"DSelfSoul", "DBackground", kNone, 0, K, P::Abs(1), K, K, 0},
    {"DHeroSoul", "DBackground", kNone, 0, P::Abs(180), P::Abs(33), K, K, 0},
    {"DWiGetHero", "DBackground", Prg2, 501, P::Abs(264), P::Abs(177), K, K, 1},
    {"DPlayDrink", "DBackground", Prg2, 341, P::Abs(174), P::Abs(50), K, K, 1},
    {"DTaskAdd", "DBackground", ui, 2710, P::EdgeW(-160), P::EdgeH(-360), K, K, 0},
    {"DWPleaseDrink", "DBackground", Prg2, 340, P::Abs(200), P::Abs(139), K, K, 1},
    {"DHiddenDragon", "DBackground", kNone, 0, P::Abs(136), P::Abs(10), P::Abs(528), P::Abs(371), 1},
    {"DHiddenDragonNpc", "DBackground", kNone, 0, P::Abs(128), P::Abs(50), P::Abs(544), P::Abs(287), 1},
    // The NPC dialog is put at the top left when the form is made; only its close button gets a picture.
    {"DMerchantDlgClose", "DMerchantDlg", Prg2, 279, K, K, K, K},
    // The bottom bar.
    {"DHeroSpleen", "DBottom", ui, 671, P::EdgeW(-191), P::Abs(104), P::Abs(20), P::Abs(148)},
    {"DBottomUp", "DBottomStrs", ui, 662, P::EdgeW(-400), P::Abs(19), K, K},
    {"DBottomNext", "DBottomStrs", ui, 664, P::EdgeW(-400), P::Abs(116), K, K},
    {"DBottomPull", "DBottomStrs", ui, 666, P::EdgeW(-399), P::Abs(26), K, K},
    {"DBottomStrs", "DBottom", kNone, 0, P::Abs(193), P::Abs(101), P::EdgeW(-404), P::Abs(215)},
    {"DEditsay", "DBottom", kNone, 0, P::Abs(208), P::Abs(232), P::DoubleHalfW(-207), P::Abs(14)},
    {"DButtonHP", "DBottom", kNone, 0, P::Abs(40), P::Abs(91), P::Abs(45), P::Abs(90)},
    {"DButtonMP", "DBottom", kNone, 0, P::Abs(87), P::Abs(91), P::Abs(45), P::Abs(90)},
    {"DMagic81Point", "DBottom", kNone, 0, P::Abs(0), P::Abs(62), K, K},
    {"DBelt1", "DBottom", kNone, 0, P::HalfW(-116), P::Abs(60), P::Abs(32), P::Abs(29)},
    {"DBelt2", "DBottom", kNone, 0, P::HalfW(-73), P::Abs(60), P::Abs(32), P::Abs(29)},
    {"DBelt3", "DBottom", kNone, 0, P::HalfW(-28), P::Abs(60), P::Abs(32), P::Abs(29)},
    {"DBelt4", "DBottom", kNone, 0, P::HalfW(15), P::Abs(60), P::Abs(32), P::Abs(29)},
    {"DBelt5", "DBottom", kNone, 0, P::HalfW(59), P::Abs(60), P::Abs(32), P::Abs(29)},
    {"DBelt6", "DBottom", kNone, 0, P::HalfW(103), P::Abs(60), P::Abs(32), P::Abs(29)},
    {"DBotMiniMap", "DBottomStrs", Prg, 130, P::Abs(26), P::Abs(2), K, K},
    {"DBotTrade", "DBottomStrs", Prg, 132, P::Abs(56), P::Abs(2), K, K},
    {"DBotGuild", "DBottomStrs", Prg, 134, P::Abs(86), P::Abs(2), K, K},
    {"DBotGroup", "DBottomStrs", Prg, 128, P::Abs(116), P::Abs(2), K, K},
    {"DBotFriend", "DBottomStrs", Prg3, 34, P::Abs(146), P::Abs(2), K, K},
    {"CharacterSranking", "DBottomStrs", Prg3, 460, P::Abs(176), P::Abs(2), K, K},
    {"DBooth", "DBottomStrs", Prg2, 68, P::Abs(206), P::Abs(2), K, K},
    {"DButtonvip", "DBottomStrs", ui, 1574, P::Abs(236), P::Abs(2), K, K},
    {"DBotLogout", "DBottomStrs", Prg, 136, P::EdgeW(-463), P::Abs(2), K, K},
    {"DBotExit", "DBottomStrs", Prg, 138, P::EdgeW(-433), P::Abs(2), K, K},
    {"RefusePublicChat", "DBottom", Prg3, 280, P::Abs(175), P::Abs(120), K, K},
    {"RefuseCRY", "DBottom", Prg3, 282, P::Abs(175), P::Abs(140), K, K},
    {"RefuseWHISPER", "DBottom", Prg3, 284, P::Abs(175), P::Abs(160), K, K},
    {"Refuseguild", "DBottom", Prg3, 286, P::Abs(175), P::Abs(180), K, K},
    {"AutoCRY", "DBottom", Prg3, 288, P::Abs(175), P::Abs(200), K, K},
    {"RelationSystem", "DBottom", ui, 680, P::Abs(175), P::Abs(220), K, K},
    {"DMyState", "DBottom", Prg, 8, P::EdgeW(-163), P::Abs(83), K, K},
    {"DMyBag", "DBottom", Prg, 9, P::EdgeW(-123), P::Abs(63), K, K},
    {"DMyMagic", "DBottom", Prg, 10, P::EdgeW(-78), P::Abs(62), K, K},
    {"DOption", "DBottom", Prg, 11, P::EdgeW(-39), P::Abs(83), K, K},
    {"CallHero", "DBottom", Prg3, 372, P::EdgeW(-131), P::Abs(110), K, K},
    {"CallHero1", "DBottom", Prg3, 501, P::EdgeW(-96), P::Abs(135), K, K},
    {"HeroState", "DBottom", Prg3, 373, P::EdgeW(-97), P::Abs(97), K, K},
    {"HeroPackage", "DBottom", Prg3, 374, P::EdgeW(-62), P::Abs(110), K, K},
    {"DBotMemo", "DBottom", Prg3, 297, P::EdgeW(-39), P::Abs(213), K, K},
    {"DBRWU", "DBottom", Prg, 275, P::EdgeW(-248), P::Abs(48), K, K},
    {"DHelp", "DBottom", Prg2, 495, P::EdgeW(-31), P::Abs(44), K, K},
    {"DBCallPanda", "DBottom", ui, 2530, P::EdgeW(-190), P::Abs(40), K, K},
    {"DBguaji", "DBottom", ui, 2530, P::EdgeW(-280), P::Abs(61), K, K},
    {"DWPandaWin1", "DBottom", ui, 2530, P::EdgeW(-190), P::Abs(10), K, K},
    {"DAttackMode", "DBottom", kNone, 0, P::EdgeW(-83), P::Abs(165), P::Abs(80), P::Abs(20)},
    // The hero panel's attack-mode buttons.
    {"DHeroAttackMode", "DHeroIcon", ui, 1330, P::Abs(122), P::Abs(58), K, K},
    {"DHeroAttackModeOK", "DHeroIconOk", ui, 1330, P::Abs(12), P::Abs(78), K, K},
    // Fixed widgets inside the game windows.
    {"DMenuPrev", "DMenuDlg", Prg, 388, P::Abs(51), P::Abs(171), K, K},
    {"DMenuNext", "DMenuDlg", Prg, 387, P::Abs(93), P::Abs(171), K, K},
    {"DMenuBuy", "DMenuDlg", Prg, 45, P::Abs(215), P::Abs(171), K, K},
    {"DMenuClose", "DMenuDlg", Prg2, 279, P::Abs(291), P::Abs(0), K, K},
    {"DSellDlgOk", "DSellDlg", Prg, 393, P::Abs(82), P::Abs(140), P::Abs(36), P::Abs(35)},
    {"DSellDlgClose", "DSellDlg", Prg2, 279, P::Abs(115), P::Abs(0), K, K},
    {"DSellDlgSpot", "DSellDlg", kNone, 0, P::Abs(27), P::Abs(67), P::Abs(61), P::Abs(52)},
    {"DStatePage1", "DStateWin", ui, 101, P::Abs(17), P::Abs(63), P::Abs(44), P::Abs(26)},
    {"DStatePage2", "DStateWin", ui, 101, P::Abs(60), P::Abs(63), P::Abs(44), P::Abs(26)},
    {"DStatePage3", "DStateWin", ui, 101, P::Abs(103), P::Abs(63), P::Abs(44), P::Abs(26)},
    {"DStatePage4", "DStateWin", ui, 101, P::Abs(146), P::Abs(63), P::Abs(44), P::Abs(26)},
    {"DStatePage5", "DStateWin", ui, 101, P::Abs(189), P::Abs(63), P::Abs(44), P::Abs(26)},
    {"DStatePage6", "DStateWin", ui, 101, P::Abs(232), P::Abs(63), P::Abs(44), P::Abs(26)},
    {"DStatePageEx", "DStateWin", ui, 2796, P::Abs(-5), P::Abs(92), P::Abs(19), P::Abs(92)},
    {"DSWWeapon", "DStateWin", kNone, 0, P::Abs(66), P::Abs(317), P::Abs(34), P::Abs(31)},
    {"DItemGrid", "DItemBag", kNone, 0, P::Abs(25), P::Abs(21), P::Abs(296), P::Abs(173)},
    {"DGold", "DItemBag", Prg, 29, P::Abs(14), P::Abs(214), P::Abs(36), P::Abs(21)},
    {"DCloseBag", "DItemBag", ui, 0, P::Abs(334), P::Abs(20), P::Abs(14), P::Abs(20)},
    {"DArrangement", "DItemBag", Prg, 271, P::Abs(244), P::Abs(203), K, K},
    {"DArrangementEx", "DItemBag", Prg, 271, P::Abs(188), P::Abs(203), K, K},
    {"DHeroItemGridClose", "DHeroItemBag", ui, 0, P::Abs(215), P::Abs(20), P::Abs(14), P::Abs(20)},
    {"DDGrid", "DDealDlg", kNone, 0, P::Abs(21), P::Abs(56), P::Abs(180), P::Abs(66)},
    {"DDRGrid", "DDealRemoteDlg", kNone, 0, P::Abs(21), P::Abs(56), P::Abs(180), P::Abs(66)},
    {"DKsF1", "DKeySelDlg", Prg, 232, P::Abs(25), P::Abs(78), P::Abs(32), P::Abs(30)},
    // The character windows' widgets.
    {"DCloseState", "DStateWin", ui, 0, P::Abs(267), P::Abs(34), K, K},
    {"DSFashion", "DStateWin", ui, 2792, P::Abs(238), P::Abs(115), P::Abs(40), P::Abs(36)},
    {"DClickProperties", "DStateWin", ui, 2104, P::Abs(127), P::Abs(94), K, K},
    {"DClickProperties1", "DStateWin", ui, 2494, P::Abs(65), P::Abs(278), K, K},
    {"DClickProperties2", "DStateWin", ui, 2494, P::Abs(198), P::Abs(278), K, K},
    {"DSWDress", "DStateWin", kNone, 0, P::Abs(243), P::Abs(197), P::Abs(34), P::Abs(31)},
    {"DSWLight", "DStateWin", kNone, 0, P::Abs(243), P::Abs(157), P::Abs(34), P::Abs(31)},
    {"DSWNecklace", "DStateWin", kNone, 0, P::Abs(23), P::Abs(197), P::Abs(34), P::Abs(31)},
    {"DSWHelmet", "DStateWin", kNone, 0, P::Abs(23), P::Abs(157), P::Abs(34), P::Abs(31)},
    {"DSWArmRingL", "DStateWin", kNone, 0, P::Abs(243), P::Abs(237), P::Abs(34), P::Abs(31)},
    {"DSWArmRingR", "DStateWin", kNone, 0, P::Abs(23), P::Abs(237), P::Abs(34), P::Abs(31)},
    {"DSWRingL", "DStateWin", kNone, 0, P::Abs(243), P::Abs(277), P::Abs(34), P::Abs(31)},
    {"DSWRingR", "DStateWin", kNone, 0, P::Abs(23), P::Abs(277), P::Abs(34), P::Abs(31)},
    {"DSWBujuk", "DStateWin", kNone, 0, P::Abs(23), P::Abs(317), P::Abs(34), P::Abs(31)},
    {"DSWBelt", "DStateWin", kNone, 0, P::Abs(111), P::Abs(317), P::Abs(34), P::Abs(31)},
    {"DSWBoots", "DStateWin", kNone, 0, P::Abs(155), P::Abs(317), P::Abs(34), P::Abs(31)},
    {"DSWCharm", "DStateWin", kNone, 0, P::Abs(245), P::Abs(317), P::Abs(34), P::Abs(31)},
    {"DSWHelmetL", "DStateWin", kNone, 0, P::Abs(201), P::Abs(317), P::Abs(34), P::Abs(31)},
    {"DSWTHAND", "DStateWin", ui, 1461, P::Abs(40), P::Abs(160), P::Abs(51), P::Abs(49)},
    {"DStMag1", "DStateWin", ui, 106, P::Abs(28), K, P::Abs(31), P::Abs(33)},
    {"DStateExp1", "DStateWin", Prg, 734, P::Abs(144), K, K, K},
    {"DStateF1", "DStateWin", kNone, 0, P::Abs(218), K, K, K},
    {"DStMag2", "DStateWin", ui, 106, P::Abs(28), K, P::Abs(31), P::Abs(33)},
    {"DStateExp2", "DStateWin", Prg, 734, P::Abs(144), K, K, K},
    {"DStateF2", "DStateWin", kNone, 0, P::Abs(218), K, K, K},
    {"DStMag3", "DStateWin", ui, 106, P::Abs(28), K, P::Abs(31), P::Abs(33)},
    {"DStateExp3", "DStateWin", Prg, 734, P::Abs(144), K, K, K},
    {"DStateF3", "DStateWin", kNone, 0, P::Abs(218), K, K, K},
    {"DStMag4", "DStateWin", ui, 106, P::Abs(28), K, P::Abs(31), P::Abs(33)},
    {"DStateExp4", "DStateWin", Prg, 734, P::Abs(144), K, K, K},
    {"DStateF4", "DStateWin", kNone, 0, P::Abs(218), K, K, K},
    {"DStMag5", "DStateWin", ui, 106, P::Abs(28), K, P::Abs(31), P::Abs(33)},
    {"DStateExp5", "DStateWin", Prg, 734, P::Abs(144), K, K, K},
    {"DStateF5", "DStateWin", kNone, 0, P::Abs(218), K, K, K},
    {"DStPageUp", "DStateWin", ui, 117, P::Abs(213), P::Abs(323), P::Abs(24), P::Abs(15)},
    {"DStPageDown", "DStateWin", ui, 119, P::Abs(243), P::Abs(323), P::Abs(24), P::Abs(15)},
    {"DCloseHeroState", "DStateHero", ui, 0, P::Abs(267), P::Abs(34), K, K},
    {"DStatePageHero1", "DStateHero", ui, 101, P::Abs(17), P::Abs(63), P::Abs(44), P::Abs(26)},
    {"DStatePageHero2", "DStateHero", ui, 101, P::Abs(60), P::Abs(63), P::Abs(44), P::Abs(26)},
    {"DStatePageHero3", "DStateHero", ui, 101, P::Abs(103), P::Abs(63), P::Abs(44), P::Abs(26)},
    {"DStatePageHero4", "DStateHero", ui, 101, P::Abs(146), P::Abs(63), P::Abs(44), P::Abs(26)},
    {"DStatePageHero5", "DStateHero", ui, 101, P::Abs(189), P::Abs(63), P::Abs(44), P::Abs(26)},
    {"DStatePageHeroEx", "DStateHero", ui, 2796, P::Abs(-5), P::Abs(92), P::Abs(19), P::Abs(92)},
    {"DSHFashion", "DStateHero", ui, 2792, P::Abs(238), P::Abs(115), P::Abs(40), P::Abs(36)},
    {"DClickPropertiesHero", "DStateHero", ui, 2104, P::Abs(127), P::Abs(94), K, K},
    {"DClickPropertiesyx1", "DStateHero", ui, 2494, P::Abs(65), P::Abs(278), K, K},
    {"DClickPropertiesyx2", "DStateHero", ui, 2494, P::Abs(198), P::Abs(278), K, K},
    {"DSHWeapon", "DStateHero", kNone, 0, P::Abs(66), P::Abs(317), P::Abs(34), P::Abs(31)},
    {"DSHDress", "DStateHero", kNone, 0, P::Abs(243), P::Abs(197), P::Abs(34), P::Abs(31)},
    {"DSHLight", "DStateHero", kNone, 0, P::Abs(243), P::Abs(157), P::Abs(34), P::Abs(31)},
    {"DSHNecklace", "DStateHero", kNone, 0, P::Abs(23), P::Abs(197), P::Abs(34), P::Abs(31)},
    {"DSHHelmet", "DStateHero", kNone, 0, P::Abs(23), P::Abs(157), P::Abs(34), P::Abs(31)},
    {"DSHArmRingL", "DStateHero", kNone, 0, P::Abs(243), P::Abs(237), P::Abs(34), P::Abs(31)},
    {"DSHArmRingR", "DStateHero", kNone, 0, P::Abs(23), P::Abs(237), P::Abs(34), P::Abs(31)},
    {"DSHRingL", "DStateHero", kNone, 0, P::Abs(243), P::Abs(277), P::Abs(34), P::Abs(31)},
    {"DSHRingR", "DStateHero", kNone, 0, P::Abs(23), P::Abs(277), P::Abs(34), P::Abs(31)},
    {"DSHBujuk", "DStateHero", kNone, 0, P::Abs(23), P::Abs(317), P::Abs(34), P::Abs(31)},
    {"DSHBelt", "DStateHero", kNone, 0, P::Abs(111), P::Abs(317), P::Abs(34), P::Abs(31)},
    {"DSHBoots", "DStateHero", kNone, 0, P::Abs(155), P::Abs(317), P::Abs(34), P::Abs(31)},
    {"DSHCharm", "DStateHero", kNone, 0, P::Abs(245), P::Abs(317), P::Abs(34), P::Abs(31)},
    {"DSHHelmetL", "DStateHero", kNone, 0, P::Abs(201), P::Abs(317), P::Abs(34), P::Abs(31)},
    {"DStMagHero1", "DStateHero", ui, 106, P::Abs(28), K, P::Abs(31), P::Abs(33)},
    {"DHeroExp1", "DStateHero", Prg, 734, P::Abs(144), K, K, K},
    {"DHeroF1", "DStateHero", kNone, 0, P::Abs(218), K, K, K},
    {"DStMagHero2", "DStateHero", ui, 106, P::Abs(28), K, P::Abs(31), P::Abs(33)},
    {"DHeroExp2", "DStateHero", Prg, 734, P::Abs(144), K, K, K},
    {"DHeroF2", "DStateHero", kNone, 0, P::Abs(218), K, K, K},
    {"DStMagHero3", "DStateHero", ui, 106, P::Abs(28), K, P::Abs(31), P::Abs(33)},
    {"DHeroExp3", "DStateHero", Prg, 734, P::Abs(144), K, K, K},
    {"DHeroF3", "DStateHero", kNone, 0, P::Abs(218), K, K, K},
    {"DStMagHero4", "DStateHero", ui, 106, P::Abs(28), K, P::Abs(31), P::Abs(33)},
    {"DHeroExp4", "DStateHero", Prg, 734, P::Abs(144), K, K, K},
    {"DHeroF4", "DStateHero", kNone, 0, P::Abs(218), K, K, K},
    {"DStMagHero5", "DStateHero", ui, 106, P::Abs(28), K, P::Abs(31), P::Abs(33)},
    {"DHeroExp5", "DStateHero", Prg, 734, P::Abs(144), K, K, K},
    {"DHeroF5", "DStateHero", kNone, 0, P::Abs(218), K, K, K},
    {"DSHPageUp", "DStateHero", ui, 117, P::Abs(213), P::Abs(323), P::Abs(24), P::Abs(15)},
    {"DSHPageDown", "DStateHero", ui, 119, P::Abs(243), P::Abs(323), P::Abs(24), P::Abs(15)},
    {"DJewelryWinClose", "DJewelryWin", Prg2, 148, P::Abs(180), P::Abs(17), K, K},
    {"DJewelryWinCloseck", "DJewelryWinck", Prg2, 148, P::Abs(180), P::Abs(17), K, K},
    {"DJewelryWinCloseyx", "DJewelryWinyx", Prg2, 148, P::Abs(180), P::Abs(17), K, K},
    {"DAnimalWinClose", "DAnimalWin", Prg2, 148, P::Abs(238), P::Abs(10), K, K},
    {"DAnimalWinCloseck", "DAnimalWinck", Prg2, 148, P::Abs(238), P::Abs(10), K, K},
    {"DAnimalWinCloseyx", "DAnimalWinyx", Prg2, 148, P::Abs(238), P::Abs(10), K, K},
    {"DHorseClose", "DHorse", Prg2, 148, P::Abs(238), P::Abs(5), K, K},
    {"DHorse1", "DHorse", Prg2, 275, P::Abs(45), P::Abs(262), K, K},
    {"DHorse2", "DHorse", Prg2, 275, P::Abs(140), P::Abs(262), K, K},
    {"DTaskAddItem", "DTaskAdd", ui, 1461, P::Abs(50), P::Abs(32), K, K},
    {"DTaskAddClose", "DTaskAdd", ui, 0, P::Abs(126), P::Abs(5), K, K},
    {"DTaskAddOk", "DTaskAdd", kNone, 0, P::Abs(50), P::Abs(105), P::Abs(50), P::Abs(18)},
    {"DCloseUS1", "DUserState1", ui, 0, P::Abs(267), P::Abs(34), K, K},
    {"UserSelectPage1", "DUserState1", ui, 101, P::Abs(17), P::Abs(63), P::Abs(44), P::Abs(26)},
    {"UserSelectPage2", "DUserState1", ui, 101, P::Abs(60), P::Abs(63), P::Abs(44), P::Abs(26)},
    {"UserSelectPage3", "DUserState1", ui, 101, P::Abs(103), P::Abs(63), P::Abs(44), P::Abs(26)},
    {"UserSelectPageEx", "DUserState1", ui, 2796, P::Abs(-5), P::Abs(92), P::Abs(19), P::Abs(92)},
    {"UserSelectUP", "DUserState1", ui, 117, P::Abs(213), P::Abs(323), P::Abs(24), P::Abs(15)},
    {"UserSelectDown", "DUserState1", ui, 119, P::Abs(243), P::Abs(323), P::Abs(24), P::Abs(15)},
    {"DClickPropertiesck1", "DUserState1", ui, 2494, P::Abs(65), P::Abs(278), K, K},
    {"DClickPropertiesck2", "DUserState1", ui, 2494, P::Abs(198), P::Abs(278), K, K},
    {"DTHANDUS1", "DUserState1", ui, 1461, P::Abs(40), P::Abs(160), P::Abs(51), P::Abs(49)},
    {"DStateWindragonClose", "DStateWindragon", ui, 2101, P::Abs(671), P::Abs(11), P::Abs(30), P::Abs(30)},
    {"DStateWindragonTo", "DStateWindragon", ui, 2095, P::Abs(575), P::Abs(228), K, K},
    {"DHeroWindragonClose", "DHeroWindrago", ui, 2101, P::Abs(671), P::Abs(11), P::Abs(30), P::Abs(30)},
    {"DHeroWindragonTo", "DHeroWindrago", ui, 2095, P::Abs(575), P::Abs(228), K, K},
    {"DStateWindragon11", "DStateWindragon", ui, 2098, K, K, K, K},
    {"DHeroWindragon11", "DHeroWindrago", ui, 2098, K, K, K, K},
    {"DStateWindragon12", "DStateWindragon", ui, 2098, K, K, K, K},
    {"DHeroWindragon12", "DHeroWindrago", ui, 2098, K, K, K, K},
    {"DStateWindragon13", "DStateWindragon", ui, 2098, K, K, K, K},
    {"DHeroWindragon13", "DHeroWindrago", ui, 2098, K, K, K, K},
    {"DStateWindragon14", "DStateWindragon", ui, 2098, K, K, K, K},
    {"DHeroWindragon14", "DHeroWindrago", ui, 2098, K, K, K, K},
    {"DStateWindragon15", "DStateWindragon", ui, 2098, K, K, K, K},
    {"DHeroWindragon15", "DHeroWindrago", ui, 2098, K, K, K, K},
    {"DStateWindragon16", "DStateWindragon", ui, 2098, K, K, K, K},
    {"DHeroWindragon16", "DHeroWindrago", ui, 2098, K, K, K, K},
    {"DStateWindragon17", "DStateWindragon", ui, 2098, K, K, K, K},
    {"DHeroWindragon17", "DHeroWindrago", ui, 2098, K, K, K, K},
    {"DStateWindragon18", "DStateWindragon", ui, 2098, K, K, K, K},
    {"DHeroWindragon18", "DHeroWindrago", ui, 2098, K, K, K, K},
    {"DStateWindragon19", "DStateWindragon", ui, 2098, K, K, K, K},
    {"DHeroWindragon19", "DHeroWindrago", ui, 2098, K, K, K, K},
    {"DKsIcon", "DKeySelDlg", kNone, 0, P::Abs(51), P::Abs(31), K, K},
    {"DKsConF1", "DKeySelDlg", Prg3, 132, P::Abs(25), P::Abs(120), P::Abs(32), P::Abs(30)},
    {"DKsF2", "DKeySelDlg", Prg, 234, P::Abs(57), P::Abs(78), P::Abs(32), P::Abs(30)},
    {"DKsConF2", "DKeySelDlg", Prg3, 134, P::Abs(57), P::Abs(120), P::Abs(32), P::Abs(30)},
    {"DKsF3", "DKeySelDlg", Prg, 236, P::Abs(89), P::Abs(78), P::Abs(32), P::Abs(30)},
    {"DKsConF3", "DKeySelDlg", Prg3, 136, P::Abs(89), P::Abs(120), P::Abs(32), P::Abs(30)},
    {"DKsF4", "DKeySelDlg", Prg, 238, P::Abs(121), P::Abs(78), P::Abs(32), P::Abs(30)},
    {"DKsConF4", "DKeySelDlg", Prg3, 138, P::Abs(121), P::Abs(120), P::Abs(32), P::Abs(30)},
    {"DKsF5", "DKeySelDlg", Prg, 240, P::Abs(160), P::Abs(78), P::Abs(32), P::Abs(30)},
    {"DKsConF5", "DKeySelDlg", Prg3, 140, P::Abs(160), P::Abs(120), P::Abs(32), P::Abs(30)},
    {"DKsF6", "DKeySelDlg", Prg, 242, P::Abs(192), P::Abs(78), P::Abs(32), P::Abs(30)},
    {"DKsConF6", "DKeySelDlg", Prg3, 142, P::Abs(192), P::Abs(120), P::Abs(32), P::Abs(30)},
    {"DKsF7", "DKeySelDlg", Prg, 244, P::Abs(224), P::Abs(78), P::Abs(32), P::Abs(30)},
    {"DKsConF7", "DKeySelDlg", Prg3, 144, P::Abs(224), P::Abs(120), P::Abs(32), P::Abs(30)},
    {"DKsF8", "DKeySelDlg", Prg, 246, P::Abs(256), P::Abs(78), P::Abs(32), P::Abs(30)},
    {"DKsConF8", "DKeySelDlg", Prg3, 146, P::Abs(256), P::Abs(120), P::Abs(32), P::Abs(30)},
    {"DKsNone", "DKeySelDlg", Prg3, 129, P::Abs(296), P::Abs(78), P::Abs(40), P::Abs(30)},
    {"DKsOk", "DKeySelDlg", Prg3, 127, P::Abs(296), P::Abs(120), P::Abs(40), P::Abs(30)},
    {"DStrengOK", "DStrengthen", Prg, 743, P::Abs(92), P::Abs(206), K, K},
    {"DStrengClose", "DStrengthen", Prg2, 279, P::Abs(255), P::Abs(25), K, K},
    {"DStrengRelease", "DStrengthen", Prg, 732, P::Abs(98), P::Abs(140), P::Abs(64), P::Abs(62)},
};
// clang-format on

}  // namespace

// Turns one coordinate of a row into pixels. Base picks the formula, C is an offset in pixels, and
// A, used by the two centring forms, is the size of the block to centre. W and H are the size of
// the game surface, not of the parent, even for a widget deep inside another window. The same
// function serves positions and sizes, so a width can follow the surface too. All divisions are
// integer divisions, which drop the fraction.
int TPlaceCoord::Eval(int W, int H, const TDControl* Ref) const {
  // The base already says which axis it means. Nothing here checks that a width formula was put in
  // an X or Width column, so a HalfW in a Y column would quietly use the surface width.
  switch (Base) {
    // Independent of the surface size. DItemBag stays at top 70 on every surface.
    case kAbs:
      return C;
    // Keeps a fixed distance from the middle of the surface. DLoginNew has -379, which gives 400 -
    // 379 = 21 at a width of 800 and 512 - 379 = 133 at 1024. DBelt1 to DBelt6 use it as well, so
    // the six slots stay together around the middle of the bar.
    case kHalfW:
      return W / 2 + C;
    // The same for the height: DLoginNew has 150, which gives 450 at a height of 600 and 534 at
    // 768.
    case kHalfH:
      return H / 2 + C;
    // Centres a block A wide, then shifts by C. With A as the window's own width the window is
    // centred: DSelServerDlg with 328 lands at (800 - 328) / 2 = 236. With A = 800 the row is
    // written in the coordinates of an 800 wide layout that is centred as a whole: DscStart with
    // 330 stays at 330 on an 800 wide surface and moves to 112 + 330 = 442 at 1024. On a surface
    // narrower than A the first part is negative, so at 640 it gives -80 + 330 = 250.
    case kCentreW:
      return (W - A) / 2 + C;
    // The vertical twin, with 600 as the layout height. DscStart with 480 stays at 480 on a 600
    // high surface and moves to 84 + 480 = 564 at 768. An odd remainder loses half a pixel:
    // DSelServerDlg with 415 gives 185 / 2 = 92 at 600.
    case kCentreH:
      return (H - A) / 2 + C;
    // Measures from the right edge, so C is normally negative. DStateWin with -300 stands at 500
    // on an 800 wide surface, and its width of 298 leaves 2 pixels free at the right. In a width
    // column it means the surface less a fixed amount: DBottomStrs with -404 is 396 wide at 800
    // and 620 at 1024.
    case kEdgeW:
      return W + C;
    // Measures from the bottom edge. DBottom with -251 starts at 349 on a 600 high surface and,
    // being 251 high, ends exactly at the edge. Its top and its height hold the same number and
    // must change together.
    case kEdgeH:
      return H + C;
    // Used as a width that grows evenly on both sides of the middle. DEditsay with -207 is (400 -
    // 207) * 2 = 386 wide at 800 and (512 - 207) * 2 = 610 at 1024. The halving comes first, so
    // the result is always even, and a surface 801 wide also gives 386. Because C is inside the
    // brackets, changing it by 1 changes the width by 2.
    case kDoubleHalfW:
      return (W / 2 + C) * 2;
    // Places a widget beside another one. DAnimalWin with -260 stands at 500 - 260 = 240 when
    // DStateWin is at 500. Only the reference's own GLeft is read and no parent offset is added,
    // so both must be measured from the same origin. Each row that names a reference has the same
    // parent as that reference, and a new one should too. Without a reference the base counts as 0
    // and the result is C alone.
    case kLeftOf:
      return (Ref ? Ref->GLeft : 0) + C;
    // The same from the reference's top: DSelectChrPrev with -28 stands at 480 - 28 = 452 when
    // DscStart is at 480. The reference's height plays no part, so the offset is from its upper
    // edge.
    case kTopOf:
      return (Ref ? Ref->GTop : 0) + C;
    // Has no formula. PlaceRows filters this base out before it calls Eval, because the 0 returned
    // below would be taken as a real position or size.
    case kKeep:
      break;
  }
  // Reached for kKeep and for a base that has no case above. A new base therefore needs its own
  // case, or its rows will all come out as 0.
  return 0;
}

// The table has internal linkage, so this is how code outside the file gets at it. The span only
// points at the array, which lives as long as the program, so it may be kept and copied freely.
std::span<const TPlacementRow> LoginPlacementRows() { return kLoginRows; }
// Holds the rows for the windows used in play. PlaceGameWindows applies them without the login
// rows, so a widget that must be placed by both calls needs a row in both tables.
std::span<const TPlacementRow> GamePlacementRows() { return kGameRows; }

// Applies the rows in order, and for each widget goes through parent, picture, position and size,
// then the floating flag. Results come from the row, W, H and, where named, the reference widget,
// and nothing is added to the widget's previous position. It can therefore run again, for instance
// for another surface size, without offsets building up. Columns marked K are the exception: they
// carry over what the widget had.
void PlaceRows(TFrmDlg& Form, std::span<const TPlacementRow> Rows, int W, int H) {
  for (const TPlacementRow& r : Rows) {
    // The name is the only link between a row and its widget. A misspelt name looks just like a
    // widget that has not been made, and its row has no effect, so check the spelling first when a
    // new row seems to do nothing.
    TDControl* c = Form.FindControl(r.Name);
    // Only this row is dropped and the rest still run. A widget made after this call stays
    // unplaced until the rows are applied again.
    if (!c) continue;
    // Attaches the widget only when the parent exists and is not already the current one, so a
    // second run does not attach it again. If the parent is not found, the widget keeps its old
    // parent and the row still goes on to set picture and coordinates. It comes before the
    // coordinates, so the row's numbers are the last ones written.
    if (TDControl* parent = Form.FindControl(r.Parent); parent && c->DParent != parent) c->SetDParent(parent);
    // The test for 0 or more must precede the cast, because -1 cast to std::size_t would become a
    // huge subscript. The table goes on owning the library, and the widget is handed a plain
    // pointer. This has to stay ahead of the size columns: DItemBag is then forced to 360 x 251
    // whatever its picture measures, while DHeroItemBag with K in both columns keeps the size it
    // has at this point.
    if (r.Library >= 0) c->SetImage(Libraries[static_cast<std::size_t>(r.Library)].get(), r.Index);
    // Looked up for each row, so it sees the position the reference has right now, including one
    // set by an earlier row of this same pass. It is null both when the row names no reference and
    // when the named widget does not exist, and Eval then counts from 0.
    const TDControl* ref = r.Ref ? Form.FindControl(r.Ref) : nullptr;
    // The kKeep test is what leaves a column untouched. Without it DMsgDlgOk, whose X is K, would
    // be moved to 0 and lose the left position it was given elsewhere.
    if (r.X.Base != TPlaceCoord::kKeep) c->GLeft = r.X.Eval(W, H, ref);
    // Each column is tested by itself, so a row can fix one axis and leave the other. DStMag1 to
    // DStMag5 all get left 28 here but keep their own tops, and so do not end up on top of each
    // other.
    if (r.Y.Base != TPlaceCoord::kKeep) c->GTop = r.Y.Eval(W, H, ref);
    // Written after the picture was set, so a number in this column wins over the size of the
    // picture. The reference is passed here as well, but no row bases a size on one.
    if (r.Width.Base != TPlaceCoord::kKeep) c->GWidth = r.Width.Eval(W, H, ref);
    // Like the width, this does not scale the picture's index or choose another one. It only sets
    // the widget's own height.
    if (r.Height.Base != TPlaceCoord::kKeep) c->GHeight = r.Height.Eval(W, H, ref);
    // Three states share one number: negative leaves the flag as it is, 0 turns it off and
    // anything above turns it on. A row that has to name a reference but not touch the flag writes
    // -1 to get past this column, as DSelectChrPrev does.
    if (r.Floating >= 0) {
      // Rows hold any kind of control but the flag belongs to TDWindow, hence the checked cast.
      // For a control of another kind the cast gives null and the number is ignored.
      if (auto* w = dynamic_cast<TDWindow*>(c)) w->Floating = r.Floating != 0;
    }
  }
}

// Starts the window set afresh. It clears the manager, sizes the background to the surface, makes
// it known, and then places the login widgets on it. No table has a row that places DBackground
// itself, which is why its position and size are set by hand here.
void TFrmDlg::PlaceLoginWindows() {
  // Both sizes are read once, so the background and all the rows are worked out for the same
  // surface.
  const int W = GameScreenWidth;
  const int H = GameScreenHeight;
  // There may be no manager, so each use of the pointer below is guarded and the widgets are
  // placed either way.
  TDWinManager* manager = TDWinManager::Instance();
  // Comes before the background is registered, so the new registration is not part of what gets
  // cleared.
  if (manager) manager->ClearWindows();
  // The background starts at 0, 0 and covers the whole surface, which makes positions inside it
  // equal to surface positions. The formulas in Eval count on this, since they use the surface
  // size and never a parent's offset.
  DBackground.GLeft = 0;
  DBackground.GTop = 0;
  DBackground.GWidth = W;
  DBackground.GHeight = H;
  // Set before the window is handed over, so the manager already finds it marked when it is
  // registered.
  DBackground.Background = true;
  if (manager) {
    // The manager gets the address of a member of the form, so the form still owns the background.
    // The form must not be destroyed while the manager can still use that address.
    manager->RegisterWindow(&DBackground, true);
  } else {
    // Without a manager there is nothing to register with, so the background is made visible
    // directly.
    DBackground.SetVisible(true);
  }
  // Comes last, once the background has its size and place, because most top-level login rows name
  // it as their parent.
  PlaceRows(*this, LoginPlacementRows(), W, H);
}

// Applies the game rows and nothing else: the manager is not cleared, and the background is
// neither resized nor registered, as PlaceLoginWindows does those. The surface size is read at the
// moment of the call, so after a change of size this has to be called again for the windows to
// follow. Doing so also puts windows back to their row positions, wherever they stood before.
void TFrmDlg::PlaceGameWindows() { PlaceRows(*this, GamePlacementRows(), GameScreenWidth, GameScreenHeight); }
