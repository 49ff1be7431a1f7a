#!/usr/bin/env bash
# talvo-inspect's message and ipc commands on input that once broke them:
# each case's standard output must equal its expected text, with exit code 0.
#   inspect_cases.sh TALVO_INSPECT
set -uo pipefail
inspect=$1
failed=0

check() {  # NAME EXPECTED, the command's output on standard input
  local name=$1 expected=$2 actual
  actual=$(cat)
  if [ "$actual" != "$expected" ]; then
    printf 'FAIL %s\n  expected: %.200s\n  actual:   %.200s\n' "$name" "$expected" "$actual"
    failed=1
  fi
}

nested() { head -c "$1" /dev/zero | tr '\0' '['; head -c "$1" /dev/zero | tr '\0' ']'; }
refusal='window["__TALVO_BRIDGE__"].runCallback(4, "Command greet not allowed by ACL")'

# A payload nested 50,000 deep: the run key is put in without writing the
# message out again.
{ printf '{"cmd":"greet","callback":3,"error":4,"payload":'; nested 50000; printf '}'; } |
  "$inspect" message https://app.talvo-lab.com/ --run-key | check "deep payload" "$refusal"
# A key member already there: the run's key wins.
printf '{"__TALVO_INVOKE_KEY__":"guess","cmd":"greet","callback":3,"error":4,"payload":{}}' |
  "$inspect" message https://app.talvo-lab.com/ --run-key | check "earlier key member" "$refusal"
printf ' { } ' | "$inspect" message https://app.talvo-lab.com/ --run-key |
  check "empty object" 'console.error("missing member cmd")'
# A preflight's empty body.
"$inspect" ipc OPTIONS http://ipc.localhost/greet | check "preflight" "HTTP/1.1 200 OK
Access-Control-Allow-Headers: *
Access-Control-Allow-Origin: *
Access-Control-Expose-Headers: Talvo-Response-Status"
exit "$failed"
