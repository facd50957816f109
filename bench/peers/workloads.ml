(* The four workloads in OCaml, compiled to native code. *)

let rec fib n = if n < 2 then n else fib (n - 1) + fib (n - 2)

let rec count i acc = if i < 200000000 then count (i + 1) (acc + i) else acc

let rec build i acc = if i < 0 then acc else build (i - 1) (i :: acc)

let rec list_rounds k last =
  if k = 0 then last
  else list_rounds (k - 1) (List.fold_left ( + ) 0 (List.map (fun x -> x + 1) (build 999999 [])))

type tree = Empty | Node of tree * tree

let rec make d = if d = 0 then Node (Empty, Empty) else Node (make (d - 1), make (d - 1))

let rec count_nodes = function Empty -> 0 | Node (l, r) -> 1 + count_nodes l + count_nodes r

let rec tree_rounds k sum = if k = 0 then sum else tree_rounds (k - 1) (sum + count_nodes (make 18))

let trees () =
  let long_lived = make 16 in
  let sum = tree_rounds 40 0 in
  sum + count_nodes long_lived

let () =
  let answer =
    match Sys.argv with
    | [| _; "fib" |] -> fib 32
    | [| _; "loop" |] -> count 0 0
    | [| _; "lists" |] -> list_rounds 20 0
    | [| _; "trees" |] -> trees ()
    | _ ->
        prerr_endline ("usage: " ^ Sys.argv.(0) ^ " fib|loop|lists|trees");
        exit 2
  in
  print_int answer;
  print_newline ()
