#!/usr/bin/env bash
# Fails, naming the culprits, when a program loads at start a library that only the on-demand
# clients may bring (libcurl, gSOAP, libxml2): each request is a new process and would pay for it.
set -u
status=0
for program in "$@"; do
  if ! loaded=$(LD_TRACE_LOADED_OBJECTS=1 "$program" 2>&1); then
    echo "$program: cannot list the libraries it loads: $loaded"; status=1; continue
  fi
  culprits=$(grep -oE '(libcurl|libgsoap|libxml2)[^ ]*\.so[^ ]*' <<<"$loaded" | sort -u | paste -sd ' ' -)
  if [ -n "$culprits" ]; then
    echo "$(basename "$program") loads at start: $culprits"; status=1
  fi
done
exit $status
