#!/usr/bin/env bash
# Validates the bundle's generated TTL against the LV2 schemas with sord_validate.
# JUCE's writer is known to produce a handful of schema errors; those (and only those)
# are accepted, so any new error fails the test.
# usage: validate_ttl.sh <bundle dir> <plugin uri>
set -euo pipefail
bundle=$1
uri=$2

mapfile -t schemas < <(dpkg -L lv2-dev | grep '\.ttl$' | grep -v -e '/eg-' -e 'example')
[ ${#schemas[@]} -gt 20 ] || { echo "LV2 schemas not found (is lv2-dev installed?)"; exit 1; }

out=$(sord_validate "${schemas[@]}" "$bundle"/manifest.ttl "$bundle"/dsp.ttl "$bundle"/ui.ttl 2>&1 || true)

# One line per error: the message, then the subject and predicate that follow it
# (blank nodes are numbered differently from run to run, so they become _).
found=$(printf '%s\n' "$out" | awk -v uri="$uri" '
    function plain(s,   i) { while ((i = index(s, uri)) > 0) s = substr(s, 1, i - 1) "URI" substr(s, i + length(uri)); return s }
    /^error:/ { msg = $0; sub(/^error: */, "", msg); msg = plain(msg); n = 0; next }
    msg != "" && NF > 0 { v = plain($1); if (v ~ /^b[0-9]+$/) v = "_"; part[++n] = v;
                          if (n == 2) { print msg " | " part[1] " | " part[2]; msg = "" } }
' | sort)

known=$(sort <<'KNOWN'
Subject not in domain <http://usefulinc.com/ns/doap#Project> | URI | http://usefulinc.com/ns/doap#maintainer
Subject not in domain <http://usefulinc.com/ns/doap#Project> | URI | http://usefulinc.com/ns/doap#release
Object not in range <http://lv2plug.in/ns/lv2core#ExtensionData> | URI:UI | http://lv2plug.in/ns/lv2core#extensionData
Object not in range <http://lv2plug.in/ns/lv2core#Feature> | URI:UI | http://lv2plug.in/ns/lv2core#optionalFeature
Use of undefined property | _ | URI:Program
Property <URI:Program> has no label | _ | URI:Program
KNOWN
)

if [ "$found" != "$known" ]; then
    echo "sord_validate reported errors other than JUCE's known ones:"
    diff <(printf '%s\n' "$known") <(printf '%s\n' "$found") || true
    printf '\nFull output:\n%s\n' "$out"
    exit 1
fi

for fact in 'doap:name "Kestrin"' \
            'doap:description "A dying battery on one knob: the gain sags, the pitch droops, the breakup goes furry."' \
            'foaf:name "Corvane Audio"' 'doap:revision "0.1.0"'; do
    grep -qF "$fact" "$bundle"/dsp.ttl || { echo "dsp.ttl lacks: $fact"; exit 1; }
done
grep -q "<$uri>" "$bundle"/manifest.ttl || { echo "manifest.ttl does not name $uri"; exit 1; }
echo "TTL valid apart from JUCE's six known schema errors"
