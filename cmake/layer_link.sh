#!/usr/bin/env bash
# Runs the link of layer_check_<part> (the command after the two words) and,
# when it fails, says what its undefined references mean.
# Usage: layer_link.sh PART WHAT_IT_STANDS_ON LINK-COMMAND...
part=$1 stands_on=${2//_/ }  # words joined by "_"
shift 2
"$@" && exit 0
status=$?
echo "layer_check_$part: the code of $part/ calls what it does not stand on (the undefined references above):
    $part/ is linked with $stands_on alone. A call up the layers is not for $part/ to make: move that code
    to a part that may make the call, or move what it calls down into a part below $part/." >&2
exit "$status"
