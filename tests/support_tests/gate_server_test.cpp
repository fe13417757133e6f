/*
 * Drives a scripted server through its login, selection and game gates with a test client and
 * checks the answers message by message. Most tests use the GateServerTest fixture, whose steps
 * bring the client to a gate, and then send requests and read replies from the same connection.
 * Order matters: a reply left unread is met by the next read, so the tests take in what they
 * caused before they check something new. Later tests make the server split, pad, cut or drop its
 * output, and the last ones check the script's rules and its text expansion.
 */
#include "tests/support/gate_server.h"

#include <gtest/gtest.h>

#include <set>

#include "client/scenes/login_scene.h"
#include "client/state/item_record.h"
#include "tests/support/demo_world_feature.h"
#include "tests/support/gate_script_hero.h"
#include "tests/support_tests/gate_session.h"

namespace test_support {
namespace {

// Logins ("account/password") and the answer each gets: ident and Recog.
struct LoginCase {
  const char* body;
  uint16_t ident;
  int32_t recog;
};
// The client must already be connected to the login gate. The cases share that one connection, so
// a refused login must leave it open for the next.
void ExpectLoginAnswers(GateTestClient& client, std::initializer_list<LoginCase> cases) {
  for (const LoginCase& c : cases) {
    client.Send(2001, 0, 0, 0, 0, c.body);
    std::vector<Packet> got = client.Read(1);
    // A failed ASSERT returns from this helper alone; the test that called it carries on.
    ASSERT_EQ(got.size(), 1u) << c.body;
    EXPECT_EQ(got[0].header.Ident, c.ident) << c.body;
    EXPECT_EQ(got[0].header.Recog, c.recog) << c.body;
  }
}

TEST_F(GateServerTest, LoginAnswersByAccountAndPassword) {
  ASSERT_TRUE(client.Connect(server.port(Gate::Login)));
  // One accepted login and three refusals. The refusals share ident 503 and differ in Recog: -1
  // for a wrong password, -5 for the locked account, 0 for an unknown name.
  ExpectLoginAnswers(client,
                     {{"demo/demo123", 500, 0}, {"demo/wrong", 503, -1}, {"locked/x", 503, -5}, {"nobody/x", 503, 0}});
}

// An account made while the server runs logs in with its password and plays
// the demo characters; a name already taken is refused.
TEST_F(GateServerTest, AnAccountMadeLogsInAndATakenNameIsRefused) {
  // Returns the ident and Recog of the answer, or a pair of zeros if the read does not give
  // exactly one packet. The zeros equal none of the expected pairs, so a missing answer fails the
  // test.
  auto create = [&](const char* account) {
    // The whole record goes out as raw bytes, so it starts zeroed: the fields not assigned below
    // are sent as zeros.
    TAccountRecord record{};
    record.Account.Assign(account);
    record.Password.Assign("pass1");
    // The body is an encoded binary record, not text, so the frame is put together by hand: '#', a
    // sequence digit, the encoded header, the encoded record and '!'.
    client.SendRaw("#1" + EncodeMessageHeader(MakeMessageHeader(2002, 0, 0, 0, 0)) + EncodeBuffer(&record, sizeof record) + "!");
    std::vector<Packet> got = client.Read(1);
    return got.size() == 1 ? std::pair{got[0].header.Ident, got[0].header.Recog} : std::pair<uint16_t, int32_t>{};
  };
  ASSERT_TRUE(client.Connect(server.port(Gate::Login)));
  EXPECT_EQ(create("newbie1"), (std::pair<uint16_t, int32_t>{504, 0}));
  for (const char* taken : {"newbie1", "demo"}) EXPECT_EQ(create(taken), (std::pair<uint16_t, int32_t>{505, 0})) << taken;
  // newbie2 was never made, so giving it newbie1's password still gets the answer for an unknown
  // name, Recog 0.
  ExpectLoginAnswers(client, {{"newbie1/wrong", 503, -1}, {"newbie2/pass1", 503, 0}, {"newbie1/pass1", 500, 0}});
  client.Send(104, 0, 0, 0, 0, demo::kServerName);
  Expect(client, 530);
  ASSERT_TRUE(client.Connect(server.port(Gate::Selection)));
  client.Send(103, 0, 0, 0, 0, std::string("newbie1/") + demo::kCharacterName);
  Expect(client, 525);
  ASSERT_TRUE(client.Connect(server.port(Gate::Game)));
  client.SendRunLogin("newbie1", demo::kCharacterName, demo::kCertification);
  Expect(client, 51);
}

TEST_F(GateServerTest, ServerListAndSelectionGateAddress) {
  ASSERT_TRUE(client.Connect(server.port(Gate::Login)));
  client.Send(2001, 0, 0, 0, 0, "demo/demo123");
  Packet list = Expect(client, 500);
  // One server: the one the launcher lists and hands over.
  EXPECT_EQ(list.header.Series, 1);
  EXPECT_EQ(Text(list), std::string(demo::kServerName) + "/1/");
  client.Send(104, 0, 0, 0, 0, demo::kServerName);
  Packet gate = Expect(client, 530);
  // Host, port and certification, parted by slashes. The port is asked of the running server, as
  // the client has to be sent to the port that this instance listens on.
  EXPECT_EQ(Text(gate), "127.0.0.1/" + std::to_string(server.port(Gate::Selection)) + "/" +
                            std::to_string(demo::kCertification));
}

TEST_F(GateServerTest, CharacterListFollowsCreationDeletionAndRestoring) {
  ToSelection();
  client.Send(100, 0, 0, 1, 1, "demo/73125");
  Packet page = Expect(client, 520);
  // Param is 3 while the body lists two characters, so it is not the number of entries.
  EXPECT_EQ(page.header.Param, 3);
  // An entry is a name and four numbers, each followed by a slash. The star stands before one
  // character's name.
  EXPECT_EQ(Text(page), "*勇士/0/1/22/0/小法师/1/2/18/1/");

  client.Send(101, 0, 0, 0, 0, "demo/勇士/1/0/0");
  EXPECT_EQ(Expect(client, 522).header.Recog, 2);  // the name is taken
  client.Send(101, 0, 0, 0, 0, "demo/新人/1/2/1");
  Expect(client, 521);
  // The two demo characters and the one just made fill the three slots, so a name that is still
  // free is refused too, with a Recog other than the one for a taken name.
  client.Send(101, 0, 0, 0, 0, "demo/第四/1/2/1");
  EXPECT_EQ(Expect(client, 522).header.Recog, 3);  // three slots at most
  client.Send(100, 0, 0, 1, 0, "demo/73125");
  // Sent as 1/2/1, the new character is listed as 2/1/1/1: the first two numbers change places and
  // the list has one number more.
  EXPECT_EQ(Text(Expect(client, 520)), "*勇士/0/1/22/0/小法师/1/2/18/1/新人/2/1/1/1/");

  client.Send(102, 0, 0, 0, 0, "小法师");
  Expect(client, 523);
  // The first request took the character off the list, so the same name now gets 524 instead of
  // 523.
  client.Send(102, 0, 0, 0, 0, "小法师");
  Expect(client, 524);
  client.Send(105, 0, 0, 0, 0, "demo/73125");
  Packet deleted = Expect(client, 534);
  EXPECT_EQ(deleted.header.Recog, 1);
  EXPECT_EQ(Text(deleted), "小法师/1/2/18/1/");
  client.Send(106, 0, 0, 0, 0, "demo/小法师");
  Expect(client, 536);
  // Restoring emptied the list of deleted characters. An empty list is answered by an ident of its
  // own, 535, not by a 534 without entries.
  client.Send(105, 0, 0, 0, 0, "demo/73125");
  Expect(client, 535);
  client.Send(100, 0, 0, 1, 0, "demo/73125");
  // The restored character is back in its old place, ahead of the one made later, with its numbers
  // unchanged.
  EXPECT_EQ(Text(Expect(client, 520)), "*勇士/0/1/22/0/小法师/1/2/18/1/新人/2/1/1/1/");
}

TEST_F(GateServerTest, GameGateSessionFromLoginToMapChange) {
  ToGame();
  client.SendRunLogin("demo", demo::kCharacterName, demo::kCertification);
  // Takes in what entering the world sends, up to 101, as one batch. The first two messages have
  // fixed places; the others are looked up by ident, in whatever order they came.
  std::vector<Packet> world = client.ReadUntil(101);
  std::vector<uint16_t> idents = Idents(world);
  ASSERT_GE(idents.size(), 2u);
  EXPECT_EQ(idents[0], 51);
  EXPECT_EQ(idents[1], 50);
  EXPECT_EQ(DecodeString(world[0].body), demo::kMapName);
  EXPECT_EQ(world[1].header.Recog, demo::kPlayerId);
  EXPECT_EQ(world[1].header.Param, demo::kStartX);
  // The encoding puts six bits in a character: 28 bytes are 224 bits, and 224 / 6 rounds up to 38.
  EXPECT_EQ(world[1].body.size(), 38u);  // a 28-byte record
  for (uint16_t ident : {42, 52, 54, 20002, 211, 621, 10, 610})
    EXPECT_NE(std::find(idents.begin(), idents.end(), ident), idents.end()) << ident;

  client.Send(81);
  Packet bag = Expect(client, 201);
  const std::size_t slash = bag.body.find('/');
  // The first slash ends the first record, so it must stand at the encoded length of one item. The
  // decoding below relies on this.
  ASSERT_EQ(slash, EncodedLength(sizeof(TGameItem)));
  TGameItem first{};
  DecodeBuffer(bag.body.substr(0, slash), &first, sizeof first);
  EXPECT_EQ(first.Def.Name.Str(), "金创药");

  // A target cell travels in one number, y in the high 16 bits and x in the low 16: cell (21, 20)
  // is 20 * 65536 + 21 = 1310741.
  const int32_t blocked = (demo::kBlockedY << 16) | demo::kBlockedX;
  client.Send(3011, blocked, 0, 1);
  client.Send(3011, (20 << 16) | 21, 0, 2);
  client.Send(3013, (22 << 16) | 22, 0, 3);
  std::vector<Packet> results = client.Read(3);
  ASSERT_EQ(results.size(), 3u);
  // These answers are read through text, not a header. They come in the order of the requests, so
  // the first belongs to the blocked cell.
  EXPECT_EQ(results[0].text, "+FAIL");
  EXPECT_EQ(results[1].text, "+GOOD");
  EXPECT_EQ(results[2].text, "+GOOD");

  client.Send(3030, 0, 0, 0, 0, "你好/大家");
  // The speaker's name is put in front, and the slash in the spoken line comes back as part of the
  // text, not as a separator.
  EXPECT_EQ(Text(Expect(client, 40)), "勇士: 你好/大家");

  client.Send(1010, demo::kNpcId);
  Packet dialog = Expect(client, 643);
  EXPECT_EQ(dialog.header.Recog, demo::kNpcId);
  // rfind with start 0 can match at the front alone, so this checks that the text begins with the
  // name.
  EXPECT_EQ(Text(dialog).rfind("村长/", 0), 0u);

  client.Send(1001, 0, demo::kItemX, demo::kItemY);
  std::vector<Packet> picked = client.ReadUntil(200);
  EXPECT_EQ(Idents(picked), (std::vector<uint16_t>{611, 200}));
  client.Send(1001, 0, demo::kItemX, demo::kItemY);  // nothing left there
  client.Send(1011, demo::kNpcId, 0, 0, 0, "@goto");
  std::vector<Packet> change = client.ReadUntil(634);
  // The list is exact, so it also shows that the second attempt to pick up brought no answer: one
  // would stand before 644.
  EXPECT_EQ(Idents(change), (std::vector<uint16_t>{644, 633, 634}));
  EXPECT_EQ(Text(change.back()), demo::kSecondMapName);

  // What the client sent, decoded, with its sequence digits.
  std::vector<GateServer::Received> sent = server.Messages();
  auto login = std::find_if(sent.begin(), sent.end(), [](const auto& m) { return m.run_login; });
  ASSERT_NE(login, sent.end());
  EXPECT_EQ(login->gate, Gate::Game);
  EXPECT_EQ(login->fields, (std::vector<std::string>{"demo", "勇士", "73125", "orv2"}));
  // The reply to 1011 has been read by now, so the server had taken that message in before the log
  // was copied.
  EXPECT_EQ(sent.back().header.Ident, 1011);
  EXPECT_EQ(sent.back().text, "@goto");
  // The digits run from 1 to 9 and then start at 1 again, leaving out 0. The check goes over the
  // whole log without a break at a change of gate.
  for (std::size_t i = 1; i < sent.size(); ++i)
    EXPECT_EQ(sent[i].digit, sent[i - 1].digit == '9' ? '1' : sent[i - 1].digit + 1);

  // Leaving the game goes back to the selection gate's character list.
  client.Send(1009);
  // No reply to 1009 is read here, so the test waits until the server has it. Closing at once
  // could end the connection first.
  ASSERT_TRUE(server.WaitFor(Gate::Game, 1009));
  client.Close();
  ASSERT_TRUE(client.Connect(server.port(Gate::Selection)));
  client.Send(100, 0, 0, 1, 0, "demo/73125");
  EXPECT_EQ(Text(Expect(client, 520)).rfind("*勇士/", 0), 0u);
  // One connection was made on the way into the game and one just now.
  EXPECT_EQ(server.Connections(Gate::Selection), 2);
}

TEST_F(GateServerTest, DemoBagHasStacksToMergeOnceAndPotionsToUse) {
  ToGame();
  client.SendRunLogin("demo", demo::kCharacterName, demo::kCertification);
  client.ReadUntil(101);
  client.Send(81);
  const Packet bag = Expect(client, 201);
  // A slash follows every record, the last one too, hence the + 1 per item. Six items come on top
  // of those from the two lists, so an item added to either list is counted by itself.
  EXPECT_EQ(bag.body.size(), (6 + DemoCharacterBagItems().size() + DemoFeatureBagItems().size()) * (EncodedLength(sizeof(TGameItem)) + 1));
  // Every item of the bag has an id of its own (the client finds items by it).
  std::set<int32_t> ids;
  const size_t record = EncodedLength(sizeof(TGameItem)) + 1;
  for (size_t at = 0; at + record <= bag.body.size(); at += record) {
    TGameItem item{};
    // The step between records includes the slash; record - 1 leaves it out of the text to decode.
    DecodeBuffer(bag.body.substr(at, record - 1), &item, sizeof item);
    EXPECT_TRUE(ids.insert(item.MakeIndex).second) << "two items with id " << item.MakeIndex;
  }
  // The second stack merged into the first: settled whole, the first updated.
  client.Send(20213, 5101, 6, 1, 0, "5102");
  std::vector<Packet> merged = client.ReadUntil(203);
  // The exact list shows that the settling answer comes before the update of the stack that
  // remains.
  ASSERT_EQ(Idents(merged), (std::vector<uint16_t>{20216, 203}));
  EXPECT_EQ(merged[0].header.Recog, 0);
  TGameItem updated{};
  DecodeBuffer(merged[1].body, &updated, sizeof updated);
  EXPECT_EQ(updated.MakeIndex, 5101);
  EXPECT_EQ(updated.Dura, 9);
  // Later merges are refused: the held stack comes back unchanged.
  client.Send(20213, 5101, 6, 1, 0, "5102");
  EXPECT_EQ(Expect(client, 20216).header.Recog, -1);
  client.Send(1006, 5003, 0, 0, 0, "金创药");
  Expect(client, 635);
}

TEST_F(GateServerTest, TheVillageHasAMiniMapAndTheFieldNone) {
  ToGame();
  client.SendRunLogin("demo", demo::kCharacterName, demo::kCertification);
  client.ReadUntil(101);
  client.Send(1033);
  const Packet village = Expect(client, 710);
  EXPECT_EQ(village.header.Param, 2);  // mmap picture 1
  client.Send(1011, demo::kNpcId, 0, 0, 0, "@goto");
  client.ReadUntil(634);
  // The same request gets another answer after the map change: it depends on the map the player is
  // on now.
  client.Send(1033);
  Expect(client, 711);
}

TEST_F(GateServerTest, TheFieldsCarterLeadsBackToTheVillageAndItsPeople) {
  ToGame();
  client.SendRunLogin("demo", demo::kCharacterName, demo::kCertification);
  client.ReadUntil(101);
  client.Send(1011, demo::kNpcId, 0, 0, 0, "@goto");
  std::vector<Packet> field = client.ReadUntil(10);
  client.Read(1);  // the carter follows the slime
  client.Send(1010, demo::kCarterId);
  // The dialog has to offer the very label that the next message sends back.
  EXPECT_NE(Text(Expect(client, 643)).find("@village"), std::string::npos);
  client.Send(1011, demo::kCarterId, 0, 0, 0, "@village");
  std::vector<Packet> back = client.ReadUntil(634);
  EXPECT_EQ(Text(back.back()), demo::kMapName);
  EXPECT_EQ(back.back().header.Param, demo::kStartX);
  std::set<int32_t> shown;
  // What follows a map change has no fixed last message here, so the read is bounded by a count of
  // 20 and a wait of 500. Collecting the ids in a set makes their order, and anything else shown,
  // irrelevant.
  for (const Packet& p : client.Read(20, 500))
    if (!p.IsShort() && p.header.Ident == 10) shown.insert(p.header.Recog);
  for (int32_t id : {demo::kNpcId, demo::kMerchantId, demo::kTraderId, demo::kBrokerId}) EXPECT_TRUE(shown.count(id)) << id;
  // Back in the village, the mini map is there again.
  client.Send(1033);
  Expect(client, 710);
}

TEST_F(GateServerTest, ThePedlarIsViewedAsHimself) {
  ToGame();
  client.SendRunLogin("demo", demo::kCharacterName, demo::kCertification);
  client.ReadUntil(101);
  // Both requests name the same cell and differ in the id, so the name in the answer must come
  // from the id and not from the position.
  for (const auto& [id, name] : {std::pair{demo::kTraderId, demo::kTraderName}, std::pair{12345, "路人甲"}}) {
    client.Send(82, id, demo::kTraderX, demo::kTraderY);
    const Packet viewed = Expect(client, 751);
    TUserStateRecord record{};
    DecodeBuffer(viewed.body, &record, sizeof record);
    EXPECT_EQ(record.Name.Str(), name);
  }
}

TEST_F(GateServerTest, TheHeroComesToThePlayersSideWithItsBagAndGoesAway) {
  ToGame();
  client.SendRunLogin("demo", demo::kCharacterName, demo::kCertification);
  client.ReadUntil(101);
  client.Send(3011, (21 << 16) | 23, 0, 1);  // a step to (23, 21)
  // Takes in the answer to the step, so that called[0] below is the first message about the hero.
  client.Read(1);
  client.Send(5000);
  std::vector<Packet> called = client.ReadUntil(5032);
  const std::vector<uint16_t> idents = Idents(called);
  ASSERT_GE(idents.size(), 5u);
  // The hero's appearance must come before the two messages that follow it. The size check above
  // keeps this range and the index below within bounds.
  EXPECT_EQ(std::vector<uint16_t>(idents.begin(), idents.begin() + 3), (std::vector<uint16_t>{10, 5001, 5040}));
  EXPECT_EQ(called[0].header.Recog, demo::kHeroId);
  EXPECT_EQ(called[0].header.Param, 24);  // beside the player
  EXPECT_EQ(called[0].header.Tag, 21);
  // The batch ends with 5032, so the entry before the last is the one sent just ahead of it: the
  // hero's bag.
  const Packet& bag = called[idents.size() - 2];
  EXPECT_EQ(bag.header.Ident, 5033);
  EXPECT_EQ(bag.body.size(), DemoHeroBagItems().size() * (EncodedLength(sizeof(TGameItem)) + 1));
  // The same request works as a switch: the first calls the hero, this one sends it away, and the
  // next calls it again.
  client.Send(5000);
  EXPECT_EQ(Expect(client, 5005).header.Recog, demo::kHeroId);
  client.Send(5000);
  Expect(client, 5001);  // called again
}

TEST_F(GateServerTest, KeepAliveGoesOutAndItsAnswerIsCounted) {
  Login();
  // The 504 behind the keep-alive serves as a marker: once it has arrived, the keep-alive has been
  // read as well and the count can be checked.
  ASSERT_TRUE(server.Push(Gate::Login, {KeepAliveMsg(), HeaderMsg(504)}));
  Expect(client, 504);
  EXPECT_EQ(client.keep_alives(), 1);
  client.SendRaw("*");
  EXPECT_TRUE(server.WaitKeepAliveAnswers(Gate::Login, 1));
}

TEST_F(GateServerTest, HostileWritesStillCarryTheAnswers) {
  struct Case {
    const char* name;
    GateServer::Hostile hostile;
  };
  std::vector<Case> cases(3);
  cases[0] = {"byte at a time", {}};
  cases[0].hostile.byte_at_a_time = true;
  cases[1] = {"one write", {}};
  cases[1].hostile.one_write = true;
  cases[2] = {"unknown idents", {}};
  cases[2].hostile.unknown_idents = true;
  for (const Case& c : cases) {
    server.SetHostile(c.hostile);
    ASSERT_TRUE(client.Connect(server.port(Gate::Login)));
    client.Send(2001, 0, 0, 0, 0, "demo/demo123");
    std::vector<Packet> got = client.ReadUntil(500);
    ASSERT_FALSE(got.empty()) << c.name;
    EXPECT_EQ(Text(got.back()), std::string(demo::kServerName) + "/1/") << c.name;
    // With unknown idents on, one extra message, 65000, comes ahead of the real answer.
    EXPECT_EQ(got.size(), c.hostile.unknown_idents ? 2u : 1u) << c.name;
    if (c.hostile.unknown_idents) {
      EXPECT_EQ(got[0].header.Ident, 65000);
    }
    client.Close();
    // The server is shared by the cases. Waiting here ends the old connection before the next case
    // changes the settings.
    ASSERT_TRUE(server.WaitDisconnected(Gate::Login));
  }
}

TEST_F(GateServerTest, JunkAndCutBodies) {
  ToGame();
  GateServer::Hostile junk;
  junk.junk_bytes = 40000;
  server.SetHostile(junk);
  client.SendRunLogin("demo", demo::kCharacterName, demo::kCertification);
  std::vector<Packet> got = client.ReadUntil(50);
  // The junk runs together with the first message into one packet, so 51 is lost as a message,
  // while 50 behind it must still be read correctly.
  ASSERT_EQ(got.size(), 2u);  // the junk swallows the first message
  EXPECT_GT(got[0].text.size(), 40000u);
  EXPECT_EQ(got[1].header.Ident, 50);

  GateServer::Hostile cut;
  cut.cut_bodies = true;
  server.SetHostile(cut);
  client.Send(3030, 0, 0, 0, 0, "一段很长的话，用来看看消息体被截短");
  Packet said = Expect(client, 40);
  const std::string full = EncodeString("勇士: 一段很长的话，用来看看消息体被截短");
  // Half of the encoded text is left, rounded down. The header is untouched, which is why the
  // message can still be found by its ident.
  EXPECT_EQ(said.body, full.substr(0, full.size() / 2));
}

TEST_F(GateServerTest, DropAtEachStage) {
  struct Case {
    Gate gate;
    uint16_t ident;
  } cases[] = {{Gate::Login, 2001}, {Gate::Selection, 100}, {Gate::Game, kRunLogin}, {Gate::Game, 3011}};
  // Each case has a server and client of its own and walks just as far as the gate where the drop
  // is due.
  for (const Case& c : cases) {
    GateServer fresh(DefaultGateScript());
    GateServer::Hostile h;
    h.drop_on = {c.gate, c.ident};
    fresh.SetHostile(h);
    GateTestClient cl;
    ASSERT_TRUE(cl.Connect(fresh.port(Gate::Login)));
    if (c.gate != Gate::Login) {
      cl.Send(2001, 0, 0, 0, 0, "demo/demo123");
      cl.Send(104, 0, 0, 0, 0, demo::kServerName);
      // The answer to the login was not read separately; Expect passes over it on the way to 530.
      Expect(cl, 530);
      ASSERT_TRUE(cl.Connect(fresh.port(Gate::Selection)));
    }
    if (c.gate == Gate::Game) {
      cl.Send(103, 0, 0, 0, 0, "demo/勇士");
      Expect(cl, 525);
      ASSERT_TRUE(cl.Connect(fresh.port(Gate::Game)));
      // A drop on 3011 needs a player already in the world, while a drop on the run login has to
      // meet the first one sent.
      if (c.ident != kRunLogin) {
        cl.SendRunLogin("demo", "勇士", demo::kCertification);
        Expect(cl, 101);
      }
    }
    if (c.ident == kRunLogin)
      cl.SendRunLogin("demo", "勇士", demo::kCertification);
    else
      cl.Send(c.ident, 0, 0, 0, 0, c.ident == 2001 ? "demo/demo123" : "demo/73125");
    EXPECT_TRUE(cl.WaitClosed()) << c.ident;
    // The message that sets off the drop is still recorded by the server, and the next check shows
    // that no answer to it got out.
    EXPECT_TRUE(fresh.WaitFor(c.gate, c.ident)) << c.ident;
    EXPECT_TRUE(cl.Read(1, 50).empty()) << c.ident;
  }
}

TEST(GateScriptTest, PrependedRulesWinAndVariablesCanBeChanged) {
  GateScript script = DefaultGateScript();
  // The star stands for any password. This rule is tried before the script's own, so demo is
  // refused with -4 although its password is right.
  script.Prepend(When(Gate::Login, 2001, {HeaderMsg(503, -4)})).fields = {"demo", "*"};
  // The default login rule takes its account name from this variable, so guest now gets in with
  // demo's password.
  script.vars["account"] = "guest";
  GateServer server(std::move(script));
  GateTestClient client;
  ASSERT_TRUE(client.Connect(server.port(Gate::Login)));
  client.Send(2001, 0, 0, 0, 0, "demo/demo123");
  client.Send(2001, 0, 0, 0, 0, "guest/demo123");
  std::vector<Packet> got = client.Read(2);
  ASSERT_EQ(got.size(), 2u);
  EXPECT_EQ(got[0].header.Ident, 503);
  EXPECT_EQ(got[0].header.Recog, -4);
  EXPECT_EQ(got[1].header.Ident, 500);
}

TEST(GateScriptTest, ExpandsKnownNamesAndStepsOverDoubleByteText) {
  const std::map<std::string, std::string> vars{{"a", "1"}, {"bc", "xy"}};
  // An unknown name and a brace that is never closed stay in the text as they are.
  EXPECT_EQ(GateServer::Expand("{a}/{bc}/{zz}/{a", vars), "1/xy/{zz}/{a");
  // "\x81{" is one double-byte character: its second byte opens nothing.
  EXPECT_EQ(GateServer::Expand("\x81{a}", vars), "\x81{a}");
}

}  // namespace
}  // namespace test_support
