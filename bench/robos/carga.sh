#!/usr/bin/env bash
# Load run: zorvel-servidor and N zorvel-robo (--ritmo 0), each robot on its
# own loopback address, play a 50 x 50 sample map until every robot has
# arrived. Prints the wall time, the server's CPU time and peak memory, the
# robots' peak memory, and how many robots arrived.
#
#   bash bench/robos/carga.sh [BUILD_DIR] [ROBOS] [MAPA] [-- extra robot options]
#   bash bench/robos/carga.sh build 30 maps/grande_expedicao.map
#   bash bench/robos/carga.sh build 30 maps/grande_expedicao.map -- --rapido
# MANTER=1 keeps the robots' and the server's output files; LIMITE_S bounds the wait.
set -euo pipefail

raiz=$(cd "$(dirname "$0")/../.." && pwd)
build=${1:-$raiz/build}
robos=${2:-30}
mapa=${3:-$raiz/maps/grande_expedicao.map}
shift $(( $# < 3 ? $# : 3 )) || true
[[ ${1:-} == -- ]] && shift
extra=("$@")
limite=${LIMITE_S:-1200}

servidor=$build/tools/servidor/zorvel-servidor
robo=$build/tools/robo/zorvel-robo
[[ -x $servidor && -x $robo ]] || { echo "build zorvel-servidor and zorvel-robo first" >&2; exit 2; }
(( robos >= 1 && robos <= 30 )) || { echo "1 to 30 robots" >&2; exit 2; }

dir=$(mktemp -d)
pids=()
encerra() {
  for p in "${pids[@]}"; do kill "$p" 2>/dev/null || true; done
  wait 2>/dev/null || true
  if [[ -n ${MANTER:-} ]]; then echo "arquivos em $dir" >&2; else rm -rf "$dir"; fi
}
trap encerra EXIT

export HOME=$dir XDG_CONFIG_HOME=$dir
mkfifo "$dir/entrada"
exec 3<>"$dir/entrada"
/usr/bin/time -v -o "$dir/servidor.time" "$servidor" --mapa "$mapa" --porta 0 \
  --endereco 127.0.0.1 --iniciar-com "$robos" <&3 >"$dir/servidor.out" 2>"$dir/servidor.err" &
pid_servidor=$!
pids+=("$pid_servidor")

porta=
for _ in $(seq 100); do
  porta=$(grep -o ':[0-9]*,' "$dir/servidor.err" 2>/dev/null | head -1 | tr -d ':,') || true
  [[ -n $porta ]] && break
  sleep 0.1
done
[[ -n $porta ]] || { cat "$dir/servidor.err" >&2; exit 1; }

inicio=$(date +%s.%N)
for i in $(seq 1 "$robos"); do
  /usr/bin/time -v -o "$dir/robo$i.time" "$robo" --servidor 127.0.0.1 --porta "$porta" \
    --nome "Robo$i" --local "127.0.0.$((i + 1))" --ritmo 0 --semente "$i" "${extra[@]}" \
    >"$dir/robo$i.out" 2>"$dir/robo$i.err" &
  pids+=("$!")
done

chegadas=0
prazo=$(( $(date +%s) + limite ))
while (( $(date +%s) < prazo )); do
  chegadas=$(grep -c '^CHEGOU ' "$dir/servidor.out" || true)
  (( chegadas >= robos )) && break
  sleep 0.2
done
fim_partida=$(date +%s.%N)
iniciou=$(grep -c '^INICIOU' "$dir/servidor.out" || true)

# The teacher ends the game; every robot should print FIM and exit 0.
echo fim >&3
wait "$pid_servidor" || true
saidas_ok=0
for i in $(seq 1 "$robos"); do
  if wait "${pids[$i]}"; then saidas_ok=$((saidas_ok + 1)); fi
done
pids=()

kb() { awk -F': ' '/Maximum resident set size/ {print $2}' "$1"; }
seg() { awk -F': ' '/User time/ {u=$2} /System time/ {s=$2} END {printf "%.2f", u + s}' "$1"; }

lugares=$(cat "$dir"/robo*.out | grep -c '^LUGAR ' || true)
maior=0; soma=0
for i in $(seq 1 "$robos"); do
  k=$(kb "$dir/robo$i.time"); soma=$((soma + k)); (( k > maior )) && maior=$k
done
passos=$(cat "$dir"/robo*.out | grep -c '^PASSO ' || true)

echo "mapa:                    $(basename "$mapa")"
echo "robôs:                   $robos ${extra[*]:-}"
echo "partida iniciada:        $([[ $iniciou -ge 1 ]] && echo sim || echo não)"
echo "chegadas (servidor):     $chegadas de $robos"
echo "lugares recebidos:       $lugares de $robos"
echo "robôs que saíram com 0:  $saidas_ok de $robos"
echo "passos no total:         $passos"
printf "tempo de parede:         %.1f s (da largada dos robôs à última chegada)\n" "$(echo "$fim_partida - $inicio" | bc)"
echo "CPU do servidor:         $(seg "$dir/servidor.time") s (usuário + sistema)"
echo "memória do servidor:     $(kb "$dir/servidor.time") kB (pico)"
echo "memória dos robôs:       $maior kB (maior pico), $((soma / robos)) kB (média dos picos)"
(( chegadas >= robos && lugares >= robos ))
