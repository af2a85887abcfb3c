#!/usr/bin/env bash
# Runs the handler under Wine on a request URL and prints what it did: the
# demo (scripts/demo.sh) under its earlier name.
exec bash "$(dirname "$0")/demo.sh" "$@"
