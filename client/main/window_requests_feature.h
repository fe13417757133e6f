/*
 * Declares the object that carries the feature windows' requests to the main window, so those
 * windows depend on an interface alone.
 */
#pragma once

// The feature windows' requests over the main window.

#include "client/windows/features/feature_requests.h"

class TfrmMain;

class TFeatureRequests final : public IFeatureRequests {
 public:
  // Stores a reference, so the main window must outlive this object.
  explicit TFeatureRequests(TfrmMain& Main) : main_(Main) {}

  void SendSay(const std::string& Text) override;
  void SendDaysItem(int32_t Mode, const std::string& Text) override;
  void SendFitInto(const std::string& Text, uint16_t Mode) override;
  void SendMosaic(const std::string& Text) override;
  void SendStartAuction(const std::string& Text, int32_t StartPrice, int32_t BuyoutPrice) override;
  void SendDefMsg(uint16_t Ident, int32_t Recog, uint16_t Param, uint16_t Tag, uint16_t Series) override;

 private:
  TfrmMain& main_;
};
