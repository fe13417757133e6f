#pragma once

// The modal message box's button bits and the results it returns.
enum TMsgDlgButton : int { mbYes = 1, mbNo = 2, mbOK = 4, mbCancel = 8, mbInput = 16 };
enum TMsgDlgResult : int { mrOk = 1, mrCancel = 2, mrYes = 6, mrNo = 7 };
