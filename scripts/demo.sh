#!/usr/bin/env bash
# Installs what is missing, builds the Linux runtime, packages the bundled
# example application (examples/hello) and opens it.
set -euo pipefail
cd "$(dirname "$0")/.."
bash scripts/setup.sh
cmake --preset linux >/dev/null
cmake --build --preset linux --target vtl_example_hello
exec build/linux/examples/hello-vantrel "$@"
