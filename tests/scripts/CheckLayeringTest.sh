#!/usr/bin/env bash
# scripts/check-layering on planted trees: an include against the layering order fails and
# names its file and line; includes the order allows pass; this checkout passes.
#   CheckLayeringTest.sh <check-layering> <source tree>
set -uo pipefail
check="$1"
tree="$2"
scratch="$(mktemp -d)"
trap 'rm -rf "$scratch"' EXIT
failures=0
cases=0

# expect <file> <include> <ok | the "file:line:" the report must name>
# Plants one file (a comment, then the include on line 2) in a fresh tree and runs the check.
expect() {
    local file="$1" include="$2" want="$3"
    local dir="$scratch/case$cases"
    cases=$((cases + 1))
    mkdir -p "$dir/$(dirname "$file")"
    printf '// planted\n%s\n' "$include" >"$dir/$file"
    local out rc
    out="$("$check" "$dir" 2>&1)"
    rc=$?
    if [ "$want" = ok ]; then
        if [ "$rc" -ne 0 ]; then
            echo "FAIL: $file with $include should pass; exit $rc:"; echo "$out"
            failures=$((failures + 1))
        fi
    elif [ "$rc" -ne 1 ] || ! grep -qF -- "$want" <<<"$out"; then
        echo "FAIL: $file with $include should fail naming $want; exit $rc:"; echo "$out"
        failures=$((failures + 1))
    fi
}

# Against the order.
expect core/Bad.cpp                  '#include "model/Coin.h"'                       core/Bad.cpp:2:
expect store/Bad.h                   '#include <rest/Json.h>'                        store/Bad.h:2:
expect rest/transport/Bad.cpp        '#include "push/PushClient.h"'                  rest/transport/Bad.cpp:2:
expect chart/Bad.cpp                 '#include "chart/ui/ChartView.h"'               chart/Bad.cpp:2:
expect ui/spot/Bad.cpp               '#include "ui/futures/FuturesWnd.h"'            ui/spot/Bad.cpp:2:
expect platform/win32/Bad.cpp        '#include "core/Handler.h"'                     platform/win32/Bad.cpp:2:
expect platform/win32/Bad.h          '#include "platform/system/system.h"'           platform/win32/Bad.h:2:
expect platform/gdiplus/Bad.cpp      '#include "platform/display/X11Display.h"'      platform/gdiplus/Bad.cpp:2:
expect app/Bad.cpp                   '#include "program/ShellWiring.h"'              app/Bad.cpp:2:
expect ui/futures/Bad.cpp            '#include "program/ShellWiring.h"'              ui/futures/Bad.cpp:2:
# Includes that would slip past the build's include scopes.
expect model/Bad.cpp                 '#include "../rest/Json.h"'                     model/Bad.cpp:2:
expect core/Bad.cpp                  '#include "platform/nowhere/X.h"'               core/Bad.cpp:2:
expect core/Bad.cpp                  '#include "tests/support/ExchangeSim.h"'        core/Bad.cpp:2:
# Tests: their folder's ceiling, their own folder and tests/support only.
expect tests/store/BadTest.cpp       '#include "model/Coin.h"'                       tests/store/BadTest.cpp:2:
expect tests/core/BadTest.cpp        '#include "tests/platform/win32/LoopFixture.h"' tests/core/BadTest.cpp:2:
expect tests/platform/dui/x11/Bad.cpp '#include "tests/platform/dui/DuiFixture.h"'   tests/platform/dui/x11/Bad.cpp:2:
expect bench/bad.cpp                 '#include "tests/platform/x11/XvfbServer.h"'    bench/bad.cpp:2:

# What the order allows.
expect ui/futures/Ok.cpp             '#include "ui/spot/SpotWnd.h"'                  ok
expect program/Ok.cpp                '#include "ui/futures/FuturesWnd.h"'            ok
expect program/Ok.cpp                '#include "app/CMainFrameWnd.h"'                ok
expect chart/ui/Ok.cpp               '#include "chart/Chart.h"'                      ok
expect platform/dui/Ok.cpp           '#include "platform/gdiplus/gdiplus.h"'         ok
expect rest/transport/Ok.cpp         '#include "rest/Json.h"'                        ok
expect core/Ok.cpp                   '#include "Local.h"'                            ok
expect core/Ok.cpp                   '#include <vector>'                             ok
expect tests/core/OkTest.cpp         '#include "tests/core/LoopTestSupport.h"'      ok
expect tests/platform/dui/x11/Ok.cpp '#include "platform/display/X11Display.h"'      ok
expect tests/support/Ok.cpp          '#include "platform/display/X11Display.h"'      ok
expect bench/ok.cpp                  '#include "tests/support/ExchangeSim.h"'        ok
expect fuzz/ok.cpp                   '#include "ui/futures/FuturesWnd.h"'            ok
# Every bad include of a file is named, not only the first.
mkdir -p "$scratch/two/core"
printf '#include "model/A.h"\n#include "core/B.h"\n#include "rest/C.h"\n' >"$scratch/two/core/Two.cpp"
out="$("$check" "$scratch/two" 2>&1)"
if ! grep -qF core/Two.cpp:1: <<<"$out" || ! grep -qF core/Two.cpp:3: <<<"$out" || grep -qF core/Two.cpp:2: <<<"$out"; then
    echo "FAIL: both bad lines of core/Two.cpp (1 and 3), and only those, should be named:"; echo "$out"
    failures=$((failures + 1))
fi

# Build trees are not sources; a tree without sources is an error, not a pass.
mkdir -p "$scratch/built/build/test"
printf '#include "model/A.h"\n' >"$scratch/built/build/test/Gen.cpp"
"$check" "$scratch/built" >/dev/null 2>&1
rc=$?
printf '#include <vector>\n' >"$scratch/built/Main.cpp"
mkdir -p "$scratch/built/core" && printf '#include "core/A.h"\n' >"$scratch/built/core/A.cpp"
if [ "$rc" -ne 2 ] || ! "$check" "$scratch/built" >/dev/null 2>&1; then
    echo "FAIL: a tree of only build output should exit 2 (got $rc), and a build tree be skipped"
    failures=$((failures + 1))
fi

# This checkout keeps the order.
if ! out="$("$check" "$tree" 2>&1)"; then
    echo "FAIL: the source tree breaks the layering order:"; echo "$out"
    failures=$((failures + 1))
fi

echo "check-layering: $((cases + 3)) cases, $failures failed"
[ "$failures" -eq 0 ]
