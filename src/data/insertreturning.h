#pragma once

namespace kita {

class Connection;

// Whether an INSERT on the connection may end with "RETURNING <key column>" and hand
// back the key the server gave as its one row: the key without a second statement.
bool returnsInsertedKeys(const Connection *c);

} // namespace kita
