/*
 * Checks the form's message box, whose RunMessageBox runs a modal loop and returns only once the
 * box is closed. A test therefore first gives OnPass a callback, which the loop calls with the
 * number of the pass; from there the test types, clicks, paints or hides the box. The answer is
 * the return value, and typed text ends up in MessageBoxInput. The buttons are bits: 1 Yes, 2 No,
 * 4 OK, 8 Cancel, and 16 for the input line; the answers are 1 OK, 2 Cancel, 6 Yes and 7 No. The
 * last tests cover the purchase view.
 */
#include <string>
#include <vector>

#include "client/state/client_globals.h"
#include "client/widgets/d_edit.h"
#include "shared/delphi/random.h"
#include "tests/client/windows/dialog_fixture.h"

namespace {

using MessageBox = DialogTest;

// The visible buttons of the open box as "Name@x,y".
std::vector<std::string> ShownButtons(TFrmDlg& f) {
  std::vector<std::string> out;
  // This is the order in which the box places its buttons from the right, so the list reads from
  // right to left.
  for (TDButton* b : {&f.DMsgDlgCancel, &f.DMsgDlgNo, &f.DMsgDlgYes, &f.DMsgDlgOk}) {
    if (b->Visible) out.push_back(b->Name + "@" + std::to_string(b->GLeft) + "," + std::to_string(b->GTop));
  }
  return out;
}

TEST_F(MessageBox, ButtonsArePlacedRightToLeftByStyle) {
  struct Case {
    int style;
    int buttons;
    std::vector<std::string> shown;
    int width, height;
  };
  // In style 1 the rightmost button stands at 324 and each further one 110 to the left: 214, then
  // 104. A set of 0 still gets an OK button there. The last row must stay behind the style 2 row,
  // because it expects the size that row left.
  const std::vector<Case> cases = {
      {1, 3, {"DMsgDlgNo@324,126", "DMsgDlgYes@214,126"}, 452, 179},
      {1, 12, {"DMsgDlgCancel@324,126", "DMsgDlgOk@214,126"}, 452, 179},
      {1, 0, {"DMsgDlgOk@324,126"}, 452, 179},
      {1, 5, {"DMsgDlgYes@324,126", "DMsgDlgOk@214,126"}, 452, 179},
      {1, 7, {"DMsgDlgNo@324,126", "DMsgDlgYes@214,126", "DMsgDlgOk@104,126"}, 452, 179},
      {1, 11, {"DMsgDlgCancel@324,126", "DMsgDlgNo@214,126", "DMsgDlgYes@104,126"}, 452, 179},
      {1, 13, {"DMsgDlgCancel@324,126", "DMsgDlgYes@214,126", "DMsgDlgOk@104,126"}, 452, 179},
      {0, 0, {}, 188, 105},
      {2, 4, {"DMsgDlgOk@90,305"}, 256, 359},
      {7, 0, {"DMsgDlgOk@324,126"}, 256, 359},  // any other style keeps the last size
  };
  for (const Case& c : cases) {
    std::vector<std::string> seen;
    TRect box;
    // The box can be looked at only while the loop runs, so its state is copied here; hiding it
    // then ends the loop.
    OnPass([&](int) {
      seen = ShownButtons(*form);
      // Right and Bottom hold the width and height here, not the far edges.
      box = {form->DMsgDlg.GLeft, form->DMsgDlg.GTop, form->DMsgDlg.GWidth, form->DMsgDlg.GHeight};
      form->DMsgDlg.SetVisible(false);
    });
    // Set again for each case, because the style falls back to 1 after a box, as checked below.
    form->MessageBoxStyle = c.style;
    form->RunMessageBox("text", c.buttons);
    EXPECT_EQ(seen, c.shown) << c.style << "/" << c.buttons;
    EXPECT_EQ(box.Right, c.width);
    EXPECT_EQ(box.Left, (800 - c.width) / 2);
    EXPECT_EQ(box.Top, (600 - c.height) / 2);
    EXPECT_EQ(form->MessageBoxStyle, 1);
  }
}

// Enter answers OK when neither Yes nor No is shown, Yes when it is the only
// button; Escape answers Cancel when it is shown, and also closes a notice
// with only OK, as read. Each box of one, two and three buttons.
TEST_F(MessageBox, EnterAndEscapeCloseOnlyWhereTheButtonsAllowIt) {
  struct Case {
    int buttons;
    uint16_t key;
    int result;  // 0: the key leaves the box open
  };
  const Case cases[] = {
      // One button: Yes, No, OK, Cancel.
      {1, 13, 6}, {1, 27, 0}, {2, 13, 0}, {2, 27, 0}, {4, 13, 1}, {4, 27, 1}, {8, 13, 0}, {8, 27, 2},
      // Two buttons.
      {3, 13, 0}, {3, 27, 0}, {12, 13, 1}, {12, 27, 2}, {5, 13, 0}, {5, 27, 0}, {6, 13, 0}, {6, 27, 0},
      {9, 13, 0}, {9, 27, 2}, {10, 13, 0}, {10, 27, 2},
      // Three buttons.
      {7, 13, 0}, {7, 27, 0}, {11, 13, 0}, {11, 27, 2}, {13, 13, 0}, {13, 27, 2}, {14, 13, 0}, {14, 27, 2},
      {12, 'A', 0},
  };
  // Pass 0 sends the key. If the box is still there on the next pass, the callback closes it with
  // 99, a value no button gives, so the return value tells whether the key was taken.
  for (const Case& c : cases) {
    bool stillOpen = false;
    OnPass([&](int pass) {
      if (pass == 0) {
        Key(c.key);
      } else {
        stillOpen = true;
        form->DMsgDlg.ModalResult = 99;
        form->DMsgDlg.SetVisible(false);
      }
    });
    // The pass number runs on from one box to the next, so it is set back for the callback to see
    // pass 0 again.
    passes = 0;
    const int r = form->RunMessageBox("q", c.buttons);
    EXPECT_EQ(r, c.result ? c.result : 99) << c.buttons << " key " << c.key;
    EXPECT_EQ(stillOpen, c.result == 0);
  }
}

// The box stops the host's timer and draws the frames from its own loop. The click comes on pass
// 3, so passes 0 to 3 make the 4 frames expected, and the timer is running again afterwards.
TEST_F(MessageBox, ClickedButtonAnswersAndTheGameKeepsDrawing) {
  TDEdit loginEdit;
  loginEdit.SetDParent(&form->DBackground);
  form->RegisterHostEdit(&loginEdit);
  form->RegisterHostEdit(&form->MessageBoxEdit);
  bool timerDuring = true;
  bool editDuring = true;
  OnPass([&](int pass) {
    timerDuring = dialogHost.timerOn;
    editDuring = loginEdit.Visible;
    if (pass == 3) ClickOn(form->DMsgDlgYes);
  });
  EXPECT_EQ(form->RunMessageBox("sure?", 3), 6);
  EXPECT_FALSE(timerDuring);
  EXPECT_TRUE(editDuring);  // drawn under the box, which takes the keys
  EXPECT_TRUE(dialogHost.timerOn);
  EXPECT_TRUE(loginEdit.Visible);
  EXPECT_EQ(dialogHost.frames, 4);
  EXPECT_FALSE(form->DMsgDlg.Visible);
  EXPECT_EQ(ModalWindow, nullptr);
}

TEST_F(MessageBox, TypedAnswerStaysAfterABoxWithoutInput) {
  // Painting the box shows and focuses the input line.
  form->DMsgDlg.OnDirectPaint = [this](TDControl* s, TDXTexture* d) { form->DMsgDlgDirectPaint(s, d); };
  // The paint comes before the keys on each pass, since it is what lays out the input line that
  // the checks read.
  OnPass([&](int pass) {
    manager.DirectPaint(nullptr);
    if (pass == 0) {
      EXPECT_TRUE(form->MessageBoxEdit.Visible);
      EXPECT_EQ(FocusedControl, &form->MessageBoxEdit);
      EXPECT_EQ(form->MessageBoxEdit.GWidth, 452 - 70);
      // The line is 382 wide and centred on the 800 pixels of the screen, so it starts at 209; its
      // top is 292 - 10 = 282.
      EXPECT_EQ(form->MessageBoxEdit.ParentToScreenX(form->MessageBoxEdit.GLeft), (800 - 382) / 2);
      EXPECT_EQ(form->MessageBoxEdit.ParentToScreenY(form->MessageBoxEdit.GTop), (600 - 16) / 2 - 10);
      Type("12 gold");
    } else if (pass == 1) {
      Key(13);
    }
  });
  EXPECT_EQ(form->RunMessageBox("how many?", 20), 1);
  EXPECT_EQ(form->MessageBoxInput, "12 gold");
  EXPECT_FALSE(form->MessageBoxEdit.Visible);

  // This box has no input line, so Enter must answer OK without touching the text of the box
  // before.
  OnPass([&](int) { Key(13); });
  EXPECT_EQ(form->RunMessageBox("ok", 4), 1);
  EXPECT_EQ(form->MessageBoxInput, "12 gold");
}

// The second box uses the same widgets as the first, so the first one's buttons, typed "7" and
// input line must be put back when it closes. Enter on the outer box then has to give OK with "7",
// as if nothing had come between.
TEST_F(MessageBox, NestedBoxHandsTheOuterOneBackAsItWas) {
  TDEdit loginEdit;
  loginEdit.SetDParent(&form->DBackground);
  form->RegisterHostEdit(&loginEdit);
  form->DMsgDlg.OnDirectPaint = [this](TDControl* s, TDXTexture* d) { form->DMsgDlgDirectPaint(s, d); };
  int inner = 0;
  bool editAfterInner = true;
  std::vector<std::string> outerButtons;
  OnPass([&](int pass) {
    manager.DirectPaint(nullptr);
    if (pass == 0) {
      Type("7");
    } else if (pass == 1) {
      // A server message opens a second box from inside the loop.
      OnPass([&](int p) {
        manager.DirectPaint(nullptr);
        // The pass number isn't set back for the inner box: the outer one has used 0 and 1, so the
        // inner loop starts at 2.
        if (p == 2) ClickOn(form->DMsgDlgNo);
      });
      form->MessageBoxStyle = 0;
      inner = form->RunMessageBox("second", 3);
      editAfterInner = loginEdit.Visible;
      outerButtons = ShownButtons(*form);
      // Replaces the inner callback, so that the outer loop, once it goes on, gets the Enter that
      // closes it.
      OnPass([&](int) { Key(13); });
    }
  });
  EXPECT_EQ(form->RunMessageBox("amount?", 20), 1);
  EXPECT_EQ(inner, 7);
  EXPECT_TRUE(editAfterInner);  // the boxes are drawn over it
  EXPECT_EQ(outerButtons, (std::vector<std::string>{"DMsgDlgOk@324,126"}));
  EXPECT_EQ(form->MessageBoxInput, "7");
  EXPECT_TRUE(loginEdit.Visible);
  EXPECT_TRUE(dialogHost.timerOn);
}

// Keys that come as the box opens, before its first frame is drawn, go to
// its input line.
TEST_F(MessageBox, TheInputLineTakesTheKeysTypedBeforeTheBoxIsDrawn) {
  // Nothing is painted in this test, so the input line must have the focus from the moment the box
  // opens, not from its first paint.
  OnPass([&](int) {
    Type("35");
    Key(13);
  });
  EXPECT_EQ(form->RunMessageBox("how many?", 20), 1);
  EXPECT_EQ(form->MessageBoxInput, "35");
}

// A box closes, and an event handled after the close in the same pass opens
// the next box before the first one's loop has looked: each box answers
// with its own button and its own text.
TEST_F(MessageBox, ABoxOpenedRightAfterAnotherClosedLeavesTheFirstOnesAnswer) {
  // The set 28 is input, OK and Cancel. The click on Cancel closes the first box, but its loop
  // can't look until the second box, run inside the same pass, has returned.
  int second = 0;
  std::string secondInput;
  OnPass([&](int pass) {
    if (pass == 0) {
      Type("first");
      ClickOn(form->DMsgDlgCancel);
      second = form->RunMessageBox("and now?", 20);
      // Copied at once, because the outer call puts its own text, "first", into the same field
      // when it returns.
      secondInput = form->MessageBoxInput;
    } else if (pass == 1) {
      Type("88");
      Key(13);
    }
  });
  EXPECT_EQ(form->RunMessageBox("name?", 28), 2);
  EXPECT_EQ(form->MessageBoxInput, "first");
  EXPECT_EQ(second, 1);
  EXPECT_EQ(secondInput, "88");
}

// Ending the application closes the box as if Cancel had been chosen, and the "123" already typed
// is dropped.
TEST_F(MessageBox, TerminationAnswersCancelWithNoInput) {
  form->DMsgDlg.OnDirectPaint = [this](TDControl* s, TDXTexture* d) { form->DMsgDlgDirectPaint(s, d); };
  OnPass([&](int pass) {
    manager.DirectPaint(nullptr);
    if (pass == 0) Type("123");
    if (pass == 1) app.Terminate();
  });
  EXPECT_EQ(form->RunMessageBox("amount?", 20), 2);
  EXPECT_EQ(form->MessageBoxInput, "");
}

// No callback closes this box: with dice set, it ends by itself once they have stopped and the
// pause is over.
TEST_F(MessageBox, OneDieRollsTwentyStepsAndClosesAfterItsPause) {
  form->SetDice(1, {4});
  form->MessageBoxStyle = 0;
  const uint32_t start = clock.Now();
  form->RunMessageBox("", 0);
  const uint32_t elapsed = clock.Now() - start;
  EXPECT_EQ(form->DiceCount, 0);
  EXPECT_FALSE(form->DiceRunning);
  EXPECT_EQ(form->Dice[0].Step, 20);
  EXPECT_EQ(form->Dice[0].Face, 4);
  // 20 steps more than 100 ms apart, then more than 1500 ms.
  EXPECT_GE(elapsed, 20u * 101 + 1501);
  // Between 3521 and 3570 ms: the upper bound leaves room for steps that fall a little late
  // because the loop looks only once per pass.
  EXPECT_LE(elapsed, 20u * 103 + 1510);
}

TEST_F(MessageBox, ManyDiceAreClampedToTenAndEachStopsOnItsFace) {
  // The random source gives its largest value each time, which makes the number of steps
  // predictable: 65 for every die.
  ScopedRandomSource random([](int32_t n) { return n - 1; });
  std::vector<int32_t> faces(12, 0);
  // The faces run 1 to 6 and start over, so the seventh die stops on 1. Twelve are handed over,
  // but only the first ten count.
  for (int i = 0; i < 12; ++i) faces[static_cast<std::size_t>(i)] = i % 6 + 1;
  form->SetDice(12, faces);
  EXPECT_EQ(form->DiceCount, 10);
  form->MessageBoxStyle = 0;
  form->RunMessageBox("", 0);
  for (int i = 0; i < 10; ++i) {
    const TDiceInfo& d = form->Dice[static_cast<std::size_t>(i)];
    EXPECT_EQ(d.StepCount, 11 * 5 + 10);
    EXPECT_EQ(d.Step, d.StepCount);
    EXPECT_EQ(d.Face, i % 6 + 1);
  }
}

// Escape in a prompt with only OK leaves it open with what was typed, for
// its OK to answer; a prompt with Cancel it cancels.
TEST_F(MessageBox, EscapeCancelsAPromptOnlyWithItsCancel) {
  form->DMsgDlg.OnDirectPaint = [this](TDControl* s, TDXTexture* d) { form->DMsgDlgDirectPaint(s, d); };
  const struct {
    int buttons;
    int result;  // 0: Escape leaves the prompt open
  } cases[] = {{mbInput | mbOK, 0}, {mbInput | mbOK | mbCancel, mrCancel}};
  // With OK alone, Escape does nothing, the "3" joins the "12" already typed, and Enter answers
  // with "123". With Cancel, the box is gone before pass 2 comes.
  for (const auto& c : cases) {
    SCOPED_TRACE(c.buttons);
    bool openAfterEscape = false;
    OnPass([&](int pass) {
      manager.DirectPaint(nullptr);
      if (pass == 0) {
        Type("12");
      } else if (pass == 1) {
        // The text is checked a pass after it was typed and before Escape, so a prompt that lost
        // its keys isn't taken for one that was cancelled.
        ASSERT_EQ(form->MessageBoxEdit.GetText(), "12");
        Key(27);
      } else if (pass == 2) {
        openAfterEscape = true;
        Type("3");
        Key(13);
      }
    });
    passes = 0;
    EXPECT_EQ(form->RunMessageBox("how many?", c.buttons), c.result ? c.result : mrOk);
    EXPECT_EQ(openAfterEscape, c.result == 0);
    if (c.result == 0) {
      EXPECT_EQ(form->MessageBoxInput, "123");
    }
    EXPECT_FALSE(form->DMsgDlg.Visible);
  }
}

}  // namespace

namespace {

// The labels drawn by the last paint, "x text".
std::vector<std::string> Labels(const FakeHost& h) {
  std::vector<std::string> out;
  for (const std::string& d : h.drawn) {
    // Only entries starting with "label " count; cutting those six characters leaves "x text".
    if (d.rfind("label ", 0) == 0) out.push_back(d.substr(6));
  }
  return out;
}

// Paying with one price only, the view shows count times 5. Twelve clicks up stop at 9, which
// gives 45; twelve down stop at 1. A typed 0 isn't taken, so after the backspace the field is
// empty.
TEST_F(MessageBox, PurchaseViewLaysOutByThePaymentAndKeepsTheCountWithinOneToNine) {
  THGImages* prg = host.AddLibrary("Prguse_16");
  host.AddPicture(prg, 360, {452, 179});
  form->DMsgDlg.ImageLibrary = prg;
  form->ShopSelectedName = "Potion";
  form->ShopSelectedPrice = 5;
  form->ShopSelectedPointPrice = 0;
  form->ShopSelectedExtraPrice = 0;
  for (TDButton* b : {&form->DMsgDlgUp, &form->DMsgDlgNext}) b->GWidth = b->GHeight = 12;  // no pictures here
  const int bx = (800 - 452) / 2;
  auto paint = [&] {
    // Cleared before each paint, so the labels belong to that paint alone.
    host.drawn.clear();
    form->DMsgDlg.DirectPaint(nullptr);
    return Labels(host);
  };
  std::vector<std::string> first, afterArrows;
  std::string typedZero, afterDown;
  OnPass([&](int pass) {
    // All the work is done on pass 0, ending with the Escape that closes the box.
    if (pass != 0) return;
    first = paint();
    EXPECT_FALSE(form->DMsgBuy.Visible);  // no point price
    for (int i = 0; i < 12; ++i) ClickOn(form->DMsgDlgUp);
    afterArrows = paint();
    for (int i = 0; i < 12; ++i) ClickOn(form->DMsgDlgNext);
    afterDown = form->DMsgDlgEdit.GetText();
    form->DMsgDlgEdit.SetFocus();
    for (char k : {'\b', '0'}) manager.KeyPress(k);
    typedZero = form->DMsgDlgEdit.GetText();
    Key(27);
  });
  EXPECT_EQ(form->RunMessageBox("是否确认购买 Potion ？", 12, 7), 2);
  EXPECT_EQ(first, (std::vector<std::string>{std::to_string(bx + 60) + " 物品名称", std::to_string(bx + 230) + " 购买数量",
                                              std::to_string(bx + 330) + " 使用元宝",
                                              std::to_string(bx + 355 - 3) + " 5",  // "5" is 6 px wide
                                              std::to_string(bx + 100) + " Potion"}));
  // The price is centred on bx + 355: a digit is 6 wide, so "45" starts 6 to the left where "5"
  // started 3.
  EXPECT_EQ(afterArrows.at(3), std::to_string(bx + 355 - 6) + " 45");
  EXPECT_EQ(afterDown, "1");
  EXPECT_EQ(typedZero, "");
  EXPECT_EQ(form->DMsgDlgEdit.GLeft, 238);
  EXPECT_EQ(form->DMsgDlgUp.GLeft, 260);
  EXPECT_EQ(form->DMsgDlgNext.GLeft, 261);
}

// A point price makes the checkbox appear. Once it is checked, the cost is made of points and the
// extra price, not of the price 9: with a count of 2 that is 30 * 2 = 60 and 4 * 2 = 8.
TEST_F(MessageBox, PurchaseViewWithPointsAndExtraPriceShowsBothPrices) {
  THGImages* prg = host.AddLibrary("Prguse_16");
  host.AddPicture(prg, 360, {452, 179});
  form->DMsgDlg.ImageLibrary = prg;
  GamePointName = "积分";
  form->ShopSelectedName = "Gem";
  form->ShopSelectedPrice = 9;
  form->ShopSelectedPointPrice = 30;
  form->ShopSelectedExtraPrice = 4;
  form->DMsgDlgUp.GWidth = form->DMsgDlgUp.GHeight = 12;
  const int bx = (800 - 452) / 2;
  std::vector<std::string> labels;
  bool buyShown = false;
  OnPass([&](int pass) {
    if (pass == 0) {
      form->DMsgDlg.DirectPaint(nullptr);
      // Read after the first paint, since the paint is what decides whether the checkbox shows.
      buyShown = form->DMsgBuy.Visible;
      form->DMsgBuy.Checked = true;
      ClickOn(form->DMsgDlgUp);  // 2
      // Dropped so that only the paint with the box checked and the count at 2 is compared.
      host.drawn.clear();
      form->DMsgDlg.DirectPaint(nullptr);
      labels = Labels(host);
      ClickOn(form->DMsgDlgOk);
    }
  });
  EXPECT_EQ(form->RunMessageBox("是否确认购买 Gem ？", 12, 7), 1);
  EXPECT_TRUE(buyShown);
  auto x = [&](int dx) { return std::to_string(bx + dx); };
  EXPECT_EQ(labels, (std::vector<std::string>{x(40) + " 物品名称", x(190) + " 购买数量", x(265) + " 使用积分",
                                               x(355) + " 使用元宝", x(290 - 6) + " 60", x(338) + " +",
                                               x(380 - 3) + " 8", x(80) + " Gem"}));
  // The second price takes room, so the count field and its arrows stand 40 further left than in
  // the view with one price: 198 instead of 238.
  EXPECT_EQ(form->DMsgDlgEdit.GLeft, 198);
  EXPECT_EQ(form->DMsgDlgUp.GLeft, 220);
  EXPECT_EQ(form->DMsgDlgNext.GLeft, 221);
}

}  // namespace
