#pragma once
// How the sync reads a reply of the account server (records/cloud.h).
#include <string>

#include "engine/data/Json.h"
#include "engine/net/WebClient.h"

namespace lumora {

struct CloudReply {
  enum class Kind { ErrorText, ConnectionFailure, Success, Merge, Unexpected };
  Kind kind = Kind::ConnectionFailure;
  std::string text;  // the reply's body as received
  eng::Json json;    // the decoded reply (an object) for Success, Merge and Unexpected
  long status = 0;        // the HTTP status; 0 when no reply arrived
  bool timedOut = false;  // the time-out ended the request

  // Reads a reply the way every request does: a body that starts with "Error:" (or that is
  // not JSON and holds "Error:") is the server's error text; any other body that is not JSON,
  // or no reply at all, is a connection failure; a JSON object
  // is read by its `type` ("success", "merge" when `mayMerge`, else unexpected), and any other
  // JSON value is unexpected. A reply with an HTTP status outside 2xx that is not an error
  // text counts as a connection failure, whatever its body says.
  static CloudReply read(const eng::Response& response, bool mayMerge = false);
};

}  // namespace lumora
