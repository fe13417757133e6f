/*
 * Runs the message codec, the item and message records and the packet intake on raw input. The
 * item target takes the input as a record's raw bytes, while the others take it as encoded text.
 * Seeds come from the codec's own encoders or from a sample item's memory, so they follow the
 * layouts the decoders expect.
 */
#include <cstring>

#include "client/engine/sound_list.h"
#include "client/main/message_records.h"
#include "client/main/packet_intake.h"
#include "client/state/item_hint.h"
#include "client/state/item_record.h"
#include "fuzz/harness.h"
#include "shared/delphi/date_time.h"
#include "shared/message_codec.h"

namespace fuzz {

namespace {

std::string Bytes(const void* p, std::size_t n) { return std::string(static_cast<const char*>(p), n); }

TGameItem SampleItem() {
  // Value-initialised because the seeds copy the whole object, including the fields not set here.
  TGameItem item{};
  item.Def.Name.Assign("金创药");
  item.Def.LockState = 2;
  // Half a day after the 46000.0 that RunItemRecord passes as the present, which is 43,200 seconds
  // left.
  item.Def.LockUntil = 46000.5;
  item.MakeIndex = 42;
  item.Dura = 3;
  return item;
}

}  // namespace

void RunMessageCodec(Input data) {
  const std::string_view text = AsText(data);
  (void)DecodeMessageHeader(text);
  (void)DecodeString(text);
  char buffer[256];
  DecodeBuffer(text, buffer, static_cast<int32_t>(sizeof buffer));
  (void)DecodeSixBit(text, buffer, sizeof buffer);
}

std::vector<std::string> SeedsMessageCodec() {
  return {EncodeMessageHeader(MakeMessageHeader(10, 1234, 5, 6, 7)) + EncodeString("你好/world"),
          EncodeBuffer("\x01\x02\x03\x04\x05", 5)};
}

void RunItemRecord(Input data) {
  TGameItem item;
  (void)GameItemFromBytes(data.data(), data.size(), item);
  (void)ItemName(item);
  (void)IsStackableKind(item.Def.Kind);
  (void)FormatTimeLeft(SecondsUntil(item.Def.LockUntil, 46000.0));
  SoundEnabled = false;  // chooses the click sound without playing it
  ItemClickSound(item.Def);
}

std::vector<std::string> SeedsItemRecord() {
  const TGameItem item = SampleItem();
  return {Bytes(&item, sizeof item)};
}

void RunMessageRecords(Input data) {
  // One body goes to every decoder, each with its own record, whichever layout it fits.
  const std::string_view body = AsText(data);
  TActorDescriptor descriptor;
  TNameTail tail;
  (void)DecodeDescriptorWithName(body, descriptor, tail, "fuzz");
  TActorRecord28 record28;
  (void)DecodeRecordBody(body, record28);
  THealthRecord health;
  (void)DecodeRecordBodyTwice(body, health);
  TExtraStatsRecord extra;
  (void)DecodeRecordBody(body, extra);
  TPulseRecord pulse;
  (void)DecodeRecordBody(body, pulse);
  TGameItem item;
  (void)DecodeRecordBodyTwice(body, item);
}

std::vector<std::string> SeedsMessageRecords() {
  TActorDescriptor d{};
  d.Feature.Kind = 1;
  const TGameItem item = SampleItem();
  // The item is encoded twice to match DecodeRecordBodyTwice; the descriptor is encoded once, with
  // its name tail left plain.
  return {EncodeBuffer(&d, sizeof d) + "张三/255", EncodeString(EncodeBuffer(&item, sizeof item))};
}

void RunPacketIntake(Input data) {
  TPacketIntake intake;
  const std::string_view text = AsText(data);
  // In two pieces, as a socket hands text over.
  intake.Receive(text.substr(0, text.size() / 2));
  // Nine bytes arrive as 4 and 5, so a packet can be cut in the middle; ticking starts only after
  // both pieces.
  intake.Receive(text.substr(text.size() / 2));
  const auto sink = [](std::string_view packet) {
    (void)DecodeMessageHeader(packet);
    // The body starts at offset 16. The size test also keeps substr from throwing on a shorter
    // packet.
    if (packet.size() > 16) (void)DecodeString(packet.substr(16));
  };
  // Tick does the work in the condition; the loop ends when it returns false, or after 1,000
  // calls.
  for (int i = 0; i < 1000 && intake.Tick(sink); ++i) {
  }
}

std::vector<std::string> SeedsPacketIntake() {
  const std::string packet = EncodeMessageHeader(MakeMessageHeader(10, 1, 2, 3, 4)) + EncodeString("text");
  return {"#1" + packet + "!#2" + packet + "!", "*+GOOD/1!*+FAIL!"};
}

}  // namespace fuzz
