#pragma once

// The item the sell window handed to the server (SellPendingItem), settled by
// the server's answer.

// The server kept the item: the pending copy is emptied.
void SellPendingAccepted();
// The server refused: the item goes back to the bag and the copy is emptied.
void SellPendingReturned();
