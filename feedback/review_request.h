#pragma once
// The review of a card sent to the content server when the players like or dislike it: a GET
// that carries the method-override header for POST. Fire and forget: nothing waits for it,
// reads its answer or retries it, and a server that is down changes nothing in the game.

#include "models/challenge.h"

namespace quillora::CardReview {

// Time-out of the review request, in seconds before the settings' time-out scale.
inline constexpr double kTimeoutSeconds = 15;

// Logs "Like, challenge id : {0}, like : {1}" and sends the review of `challenge`.
void SendLikeToServer(const Models::Challenge& challenge, bool like);

}  // namespace quillora::CardReview
