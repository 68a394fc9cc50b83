#pragma once
// What the process asked of the database server: connections opened and statements sent (a
// connection's set-up statement included) since the process started, by every database object.
// A request is one process, so these are the request's round trips to the server.

struct DatabaseTraffic {
    unsigned long connections = 0;
    unsigned long statements = 0;
};

DatabaseTraffic ProcessDatabaseTraffic();
