#pragma once
// The engine clause of CREATE TABLE for a server version text: " ENGINE=InnoDB" from 5.5 on,
// " TYPE=InnoDB" before. Versions are compared as numbers ("10.11.19-MariaDB" is later than 5.5).
const char* EngineClauseForVersion(const char* serverVersion);
