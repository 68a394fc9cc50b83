#pragma once
// The life of a document between the screens and the database: a new temporary working copy, the
// signature of a final document. The operations are members of CKelmDoc (doc_lib.h, section "The
// document's life").
//
// Request state:
//   "nPrevDHD"   request variable: the series' previous final document as UpdateSqNo found it; the
//                final save hands it to AddDigitalSignature as the document the signature chains to.
//
// A working copy belongs to one session: dhd_s_tmp '1' and dhd_r_3 the session number (sys_sid).
